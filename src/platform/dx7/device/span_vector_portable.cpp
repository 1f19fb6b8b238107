// The vector kernel wherever the x86-64 ones are not built and the processor has
// vectors: four lanes of the compiler's generic vectors, WebAssembly's own where the
// build has them.
#include "platform/dx7/device/span_vector_kernel.h"

#if QUAVLIN_PORTABLE_VECTORS
namespace dx7::device {

void ShadeVectorRowsPortable(const VectorTriangle& triangle) {
  vector_kernel::ShadeVectorRows<4>(triangle);
}

}  // namespace dx7::device
#endif
