// Texture sampling: wrap addressing, the nearest texel and the bilinear filter on
// 5-6-5 texels widened to 8 bits. Texel i of n has its centre at (i + 0.5) / n.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/dx7/device/formats.h"
#include "platform/dx7/software_surface.h"

namespace dx7::device {

struct TextureView {
  const uint16_t* texels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  std::ptrdiff_t pitch = 0;
  // Masks for power-of-two sizes (the common case), 0 where the size is not one.
  int32_t mask_x = 0;
  int32_t mask_y = 0;
  bool has_key = false;
  ColorKeyRange key;

  uint16_t at(int32_t x, int32_t y) const { return texels[y * pitch + x]; }
};

TextureView MakeTextureView(const PixelView& pixels, const std::optional<ColorKeyRange>& key);

// A filtered colour in 8.8 fixed point per channel, and whether the sample is
// transparent under the colour key.
struct Texel {
  uint32_t r = 0, g = 0, b = 0;
  bool keyed = false;
};

// Texel coordinates are held far inside int32 so that the floor below cannot overflow;
// past 2^24 a float has no fraction left to filter anyway. NaN lands on the low bound.
inline int32_t FloorToTexel(float coordinate) {
  constexpr float kLimit = 1 << 30;
  coordinate = coordinate > -kLimit ? coordinate : -kLimit;
  coordinate = coordinate < kLimit ? coordinate : kLimit;
  return static_cast<int32_t>(std::floor(coordinate));
}

// Wraps after the floor: a cast would truncate toward zero and mirror the texels
// just below coordinate 0.
inline int32_t WrapTexel(int32_t index, int32_t size, int32_t mask) {
  if (mask != 0) return index & mask;
  const int32_t wrapped = index % size;
  return wrapped < 0 ? wrapped + size : wrapped;
}

inline Texel WidenTexel(uint16_t texel) {
  const Rgb8 c = Unpack565(texel);
  return {uint32_t{c.r} << kTexelFractionBits, uint32_t{c.g} << kTexelFractionBits,
          uint32_t{c.b} << kTexelFractionBits, false};
}

inline Texel SamplePoint(const TextureView& texture, float u, float v, bool use_key) {
  const int32_t x = WrapTexel(FloorToTexel(u * texture.width), texture.width, texture.mask_x);
  const int32_t y = WrapTexel(FloorToTexel(v * texture.height), texture.height, texture.mask_y);
  const uint16_t texel = texture.at(x, y);
  Texel out = WidenTexel(texel);
  out.keyed = use_key && texture.key.contains(texel);
  return out;
}

// Filter weights carry 8 fraction bits; the weights of the four texels sum to 2^16.
constexpr int kWeightBits = 8;
constexpr int32_t kWeightOne = 1 << kWeightBits;

// With the colour key in use, the pixel is transparent when the texel nearest the
// sample is keyed; otherwise keyed texels among the four contribute nothing and the
// others' weights are scaled back up to a whole. This keeps the key colour from
// bleeding into the edges of the opaque parts, as a plain average would.
inline Texel SampleBilinear(const TextureView& texture, float u, float v, bool use_key) {
  const float x = u * texture.width - 0.5f;
  const float y = v * texture.height - 0.5f;
  const int32_t x0 = FloorToTexel(x);
  const int32_t y0 = FloorToTexel(y);
  const auto wx1 = static_cast<int32_t>((x - static_cast<float>(x0)) * kWeightOne + 0.5f);
  const auto wy1 = static_cast<int32_t>((y - static_cast<float>(y0)) * kWeightOne + 0.5f);
  const int32_t wx[2] = {kWeightOne - wx1, wx1};
  const int32_t wy[2] = {kWeightOne - wy1, wy1};
  const int32_t xs[2] = {WrapTexel(x0, texture.width, texture.mask_x),
                         WrapTexel(x0 + 1, texture.width, texture.mask_x)};
  const int32_t ys[2] = {WrapTexel(y0, texture.height, texture.mask_y),
                         WrapTexel(y0 + 1, texture.height, texture.mask_y)};

  uint32_t sum_r = 0, sum_g = 0, sum_b = 0, sum_weight = 0;
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 2; ++i) {
      const uint16_t texel = texture.at(xs[i], ys[j]);
      if (use_key && texture.key.contains(texel)) {
        const bool nearest = (i == (wx1 >= kWeightOne / 2)) && (j == (wy1 >= kWeightOne / 2));
        if (nearest) return Texel{0, 0, 0, true};
        continue;
      }
      const auto weight = static_cast<uint32_t>(wx[i] * wy[j]);
      const Rgb8 c = Unpack565(texel);
      sum_r += weight * c.r;
      sum_g += weight * c.g;
      sum_b += weight * c.b;
      sum_weight += weight;
    }
  }
  constexpr int kDrop = 2 * kWeightBits - kTexelFractionBits;
  if (sum_weight == kWeightOne * kWeightOne)
    return {sum_r >> kDrop, sum_g >> kDrop, sum_b >> kDrop};
  // Only reached with keyed texels among the four; the nearest one is opaque, so
  // sum_weight >= 2^14.
  auto rescale = [&](uint32_t sum) {
    return static_cast<uint32_t>((uint64_t{sum} << kTexelFractionBits) / sum_weight);
  };
  return {rescale(sum_r), rescale(sum_g), rescale(sum_b)};
}

}  // namespace dx7::device
