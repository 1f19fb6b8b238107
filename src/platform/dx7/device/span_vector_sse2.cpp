#include "platform/dx7/device/span_vector_kernel.h"

namespace dx7::device {

void ShadeVectorSpanSse2(const VectorSpan& span) { vector_kernel::ShadeVectorSpan<4>(span); }

}  // namespace dx7::device
