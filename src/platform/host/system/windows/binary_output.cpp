/*
 * Switches stdout to binary, so "\n" is not written as "\r\n".
 */
#include "platform/host/system/binary_output.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace host {

void MakeStandardOutputBinary() { ::_setmode(::_fileno(stdout), _O_BINARY); }

}  // namespace host
