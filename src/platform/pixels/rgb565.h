// RGB 5-6-5, the format of every frame a host is given, and its widening to 8 bits by
// bit replication: what a host shows of a 5-6-5 pixel is this, and so is what the
// platform's own conversions start from (dx7/pixel_format.h).
#pragma once

#include <cstdint>

namespace pixels {

struct Rgb8 {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb8&) const = default;
};

constexpr uint8_t Widen5(uint32_t c5) { return static_cast<uint8_t>((c5 << 3) | (c5 >> 2)); }
constexpr uint8_t Widen6(uint32_t c6) { return static_cast<uint8_t>((c6 << 2) | (c6 >> 4)); }

constexpr Rgb8 Unpack565(uint16_t pixel) {
  return {Widen5(pixel >> 11), Widen6((pixel >> 5) & 63), Widen5(pixel & 31)};
}

// The same widening of each channel where it lies in its 16-bit pixel, by shifts and
// masks alone: of one pixel, or of a vector of them (where a multiply would cost more).
// Held to Unpack565 for every pixel by the device's format tests.
template <typename Pixels>
constexpr Pixels Red8InPlace(Pixels pixel) {
  return ((pixel >> 8) & 0xF8) | (pixel >> 13);
}
template <typename Pixels>
constexpr Pixels Green8InPlace(Pixels pixel) {
  return ((pixel >> 3) & 0xFC) | ((pixel >> 9) & 3);
}
template <typename Pixels>
constexpr Pixels Blue8InPlace(Pixels pixel) {
  return ((pixel << 3) & 0xF8) | ((pixel >> 2) & 7);
}

constexpr uint16_t Pack565(uint32_t r5, uint32_t g6, uint32_t b5) {
  return static_cast<uint16_t>((r5 << 11) | (g6 << 5) | b5);
}

}  // namespace pixels
