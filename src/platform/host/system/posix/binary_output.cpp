/*
 * Does nothing, since POSIX streams write line breaks unchanged.
 */
#include "platform/host/system/binary_output.h"

namespace host {

void MakeStandardOutputBinary() {}

}  // namespace host
