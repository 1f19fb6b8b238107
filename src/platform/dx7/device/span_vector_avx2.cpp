// Compiled with -mavx2; called only where the processor has it.
#include "platform/dx7/device/span_vector_kernel.h"

namespace dx7::device {

void ShadeVectorRowsAvx2(const VectorTriangle& triangle) {
  vector_kernel::ShadeVectorRows<8>(triangle);
}

}  // namespace dx7::device
