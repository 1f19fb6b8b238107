// Where each pixel of a scaled picture takes its samples from, along one axis. Sample
// centres are aligned: destination pixel d of D samples the source of S pixels at
// (d + 0.5) * S/D - 0.5, clamped to the source's edge pixels, so a copy at the same size
// is exact and an enlargement never reads outside its source. The stretching Blt and the
// window's frame scaler both sample so.
#pragma once

#include <cstdint>
#include <vector>

namespace pixels {

// Where one destination pixel along an axis takes its two source samples from.
struct AxisTap {
  int32_t first = 0;
  int32_t second = 0;
  float weight = 0;  // of `second`
};

// The unrounded, clamped source coordinate of destination pixel `dest`.
double SourceCoordinate(int32_t dest, int32_t source_size, int32_t dest_size);
std::vector<AxisTap> MapAxis(int32_t source_size, int32_t dest_size);

}  // namespace pixels
