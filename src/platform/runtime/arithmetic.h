// The run time's checked arithmetic: 16-bit integers whose overflow is an error, and
// floating-point results that are invalid, infinite or out of a float's range.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/runtime/error.h"

namespace runtime {

inline int16_t ToInteger(int32_t value) {
  if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
    Raise(Error::kOverflow);
  return static_cast<int16_t>(value);
}

inline int16_t AddInteger(int16_t a, int16_t b) { return ToInteger(int32_t{a} + int32_t{b}); }
inline int16_t NegateInteger(int16_t a) { return ToInteger(-int32_t{a}); }

inline double CheckedDouble(double value) {
  if (!std::isfinite(value)) Raise(Error::kOverflow);
  return value;
}

// Nearest float; a finite double beyond float's range is an overflow.
inline float ToSingle(double value) {
  CheckedDouble(value);
  if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
    Raise(Error::kOverflow);
  return static_cast<float>(value);
}

}  // namespace runtime
