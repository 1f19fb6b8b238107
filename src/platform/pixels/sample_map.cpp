/*
 * Maps each destination pixel to two source pixels and a blend weight.
 */
#include "platform/pixels/sample_map.h"

#include <algorithm>
#include <cmath>

namespace pixels {

double SourceCoordinate(int32_t dest, int32_t source_size, int32_t dest_size) {
  // Enlarging 2 pixels to 4, pixel 0 gives -0.25, clamped to 0, and pixel 1 gives 0.25.
  const double s = (dest + 0.5) * source_size / dest_size - 0.5;
  return std::clamp(s, 0.0, static_cast<double>(source_size - 1));
}

std::vector<AxisTap> MapAxis(int32_t source_size, int32_t dest_size) {
  std::vector<AxisTap> taps(static_cast<size_t>(dest_size));
  for (int32_t d = 0; d < dest_size; ++d) {
    const double s = SourceCoordinate(d, source_size, dest_size);
    AxisTap& tap = taps[d];
    tap.first = static_cast<int32_t>(std::floor(s));
    // At the last source pixel both taps coincide, and the weight is 0.
    tap.second = std::min(tap.first + 1, source_size - 1);
    tap.weight = static_cast<float>(s - tap.first);
  }
  return taps;
}

}  // namespace pixels
