// RGB 5-6-5, the one colour format of the platform, and its conversions. 5- and 6-bit
// channels widen to 8 bits by bit replication; an unrounded 8-bit value v narrows as
// floor(v * 31/255 + 0.5) (63/255 for green). No dithering anywhere.
#pragma once

#include <cmath>
#include <cstdint>

namespace dx7 {

struct Rgb8 {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb8&) const = default;
};

constexpr uint8_t Widen5(uint32_t c5) { return static_cast<uint8_t>((c5 << 3) | (c5 >> 2)); }
constexpr uint8_t Widen6(uint32_t c6) { return static_cast<uint8_t>((c6 << 2) | (c6 >> 4)); }

constexpr Rgb8 Unpack565(uint16_t pixel) {
  return {Widen5(pixel >> 11), Widen6((pixel >> 5) & 63), Widen5(pixel & 31)};
}

constexpr uint16_t Pack565(uint32_t r5, uint32_t g6, uint32_t b5) {
  return static_cast<uint16_t>((r5 << 11) | (g6 << 5) | b5);
}

// v in 0..255, unrounded.
inline uint32_t Narrow5(double v) { return static_cast<uint32_t>(std::floor(v * 31.0 / 255.0 + 0.5)); }
inline uint32_t Narrow6(double v) { return static_cast<uint32_t>(std::floor(v * 63.0 / 255.0 + 0.5)); }

inline uint16_t Pack565FromUnrounded(double r, double g, double b) {
  return Pack565(Narrow5(r), Narrow6(g), Narrow5(b));
}

constexpr uint16_t Pack565FromRgb8(Rgb8 c) {
  // Exact integer form of the rounding above for whole 8-bit values.
  return Pack565((c.r * 31u + 127u) / 255u, (c.g * 63u + 127u) / 255u, (c.b * 31u + 127u) / 255u);
}

}  // namespace dx7
