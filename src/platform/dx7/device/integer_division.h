// Floor and ceiling of integer quotients for a positive divisor; C++ division truncates
// toward zero, which would move edges on the negative side of the origin by a pixel.
#pragma once

#include <cstdint>

namespace dx7::device {

constexpr int64_t FloorDiv(int64_t numerator, int64_t divisor) {
  const int64_t quotient = numerator / divisor;
  return (numerator % divisor != 0 && numerator < 0) ? quotient - 1 : quotient;
}

constexpr int64_t CeilDiv(int64_t numerator, int64_t divisor) {
  return -FloorDiv(-numerator, divisor);
}

}  // namespace dx7::device
