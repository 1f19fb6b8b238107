// Compiled with -mavx2; called only where the processor has it.
#include "platform/dx7/device/span_vector_kernel.h"

namespace dx7::device {

void ShadeVectorSpanAvx2(const VectorSpan& span) { vector_kernel::ShadeVectorSpan<8>(span); }

}  // namespace dx7::device
