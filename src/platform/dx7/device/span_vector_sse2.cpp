/*
 * Shades the rows of a triangle with the vector kernel, four lanes at a time.
 */
#include "platform/dx7/device/span_vector_kernel.h"

namespace dx7::device {

void ShadeVectorRowsSse2(const VectorTriangle& triangle) {
  vector_kernel::ShadeVectorRows<4>(triangle);
}

}  // namespace dx7::device
