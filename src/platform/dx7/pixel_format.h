// RGB 5-6-5, the one colour format of the platform, and its conversions. 5- and 6-bit
// channels widen to 8 bits by bit replication; an unrounded 8-bit value v narrows as
// floor(v * 31/255 + 0.5) (63/255 for green). No dithering anywhere.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/pixels/rgb565.h"

namespace dx7 {

// The frame format is the hosts' too; its widening is theirs.
using pixels::Pack565;
using pixels::Rgb8;
using pixels::Unpack565;
using pixels::Widen5;
using pixels::Widen6;

// v in 0..255, unrounded.
inline uint32_t Narrow5(double v) {
  return static_cast<uint32_t>(std::floor(v * 31.0 / 255.0 + 0.5));
}
inline uint32_t Narrow6(double v) {
  return static_cast<uint32_t>(std::floor(v * 63.0 / 255.0 + 0.5));
}

inline uint16_t Pack565FromUnrounded(double r, double g, double b) {
  return Pack565(Narrow5(r), Narrow6(g), Narrow5(b));
}

constexpr uint16_t Pack565FromRgb8(Rgb8 c) {
  // Exact integer form of the rounding above for whole 8-bit values.
  return Pack565((c.r * 31u + 127u) / 255u, (c.g * 63u + 127u) / 255u, (c.b * 31u + 127u) / 255u);
}

}  // namespace dx7
