// The fixed-point colour and depth formats of the pixel loop, and their conversions to
// the 5-6-5 and 16-bit stores.
//
// A channel travels as a texel value in 8.8 fixed point (value x 256, 0..65280) times a
// modulation factor in 0.16 fixed point (factor x 65536, 0..65536, so that white is
// exactly 1). Their product is the channel value x 2^24, below 2^32.
#pragma once

#include <cstdint>

#include "platform/dx7/pixel_format.h"

namespace dx7::device {

constexpr int kTexelFractionBits = 8;
constexpr uint32_t kTexelOne = 1u << kTexelFractionBits;
constexpr uint32_t kWhiteTexel = 255u * kTexelOne;

constexpr int kModulationBits = 16;
constexpr uint32_t kModulationOne = 1u << kModulationBits;

constexpr int kProductFractionBits = kTexelFractionBits + kModulationBits;

// floor(v * levels/255 + 0.5) for v = product / 2^24, exactly: the quotient by
// 255 x 2^24 is taken as a shift by 24 and then a small division by 255 (nested floors
// of whole quotients agree), which compiles to a 32-bit multiply.
template <uint64_t kLevels>
constexpr uint32_t NarrowProduct(uint32_t product) {
  const uint64_t scaled =
      uint64_t{product} * kLevels + (uint64_t{255} << (kProductFractionBits - 1));
  return static_cast<uint32_t>(scaled >> kProductFractionBits) / 255u;
}

constexpr uint16_t PackProducts(uint32_t r, uint32_t g, uint32_t b) {
  return Pack565(NarrowProduct<31>(r), NarrowProduct<63>(g), NarrowProduct<31>(b));
}

// A diffuse channel of 0..255 as a modulation factor.
constexpr float ModulationOf(float channel255) {
  return channel255 * (static_cast<float>(kModulationOne) / 255.0f);
}

// Unpacks the 0xAARRGGBB colour of a vertex or a clear.
struct PackedColor {
  uint32_t r, g, b;
};
constexpr PackedColor UnpackColor(int32_t packed) {
  const auto bits = static_cast<uint32_t>(packed);
  return {(bits >> 16) & 255u, (bits >> 8) & 255u, bits & 255u};
}

constexpr uint16_t Color565OfPacked(int32_t packed) {
  const PackedColor c = UnpackColor(packed);
  return Pack565FromRgb8(
      Rgb8{static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b)});
}

// Depth 0..1 as 0..65535, rounded. Callers keep z inside 0..1; the clamp only guards
// interpolation landing a hair outside it.
constexpr float kDepthScale = 65535.0f;
inline uint16_t QuantizeDepth(float depth_scaled) {
  const float rounded = depth_scaled + 0.5f;
  if (!(rounded > 0.0f)) return 0;
  if (rounded >= 65535.0f) return 65535;
  return static_cast<uint16_t>(rounded);
}

}  // namespace dx7::device
