// Texture sampling: wrap addressing, the nearest texel and the bilinear filter on
// 5-6-5 texels widened to 8 bits. Texel i of n has its centre at (i + 0.5) / n.
#pragma once

#include <algorithm>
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

// Wrap addressing: the coordinate's whole part is dropped first, so that the texel
// arithmetic below runs on 0..1 with no division and no wrap of negative indices. The
// floor is written out because std::floor is a library call on baseline x86-64.
// Coordinates are held inside +-2^22, where a float still has a fraction to drop; NaN
// lands on the low bound.
inline float WrapCoordinate(float coordinate) {
  constexpr float kLimit = 1 << 22;
  coordinate = std::min(kLimit, std::max(-kLimit, coordinate));
  const auto truncated = static_cast<float>(static_cast<int32_t>(coordinate));
  const float floor = coordinate < truncated ? truncated - 1.0f : truncated;
  return coordinate - floor;  // 0..1; exactly 1 only when rounding lands there
}

// The texel whose cell holds `wrapped` (0..1).
inline int32_t NearestTexel(float wrapped, int32_t size) {
  const auto index = static_cast<int32_t>(wrapped * static_cast<float>(size));
  return index < size ? index : index - size;
}

inline Texel WidenTexel(uint16_t texel) {
  const Rgb8 c = Unpack565(texel);
  return {uint32_t{c.r} << kTexelFractionBits, uint32_t{c.g} << kTexelFractionBits,
          uint32_t{c.b} << kTexelFractionBits, false};
}

inline Texel SamplePoint(const TextureView& texture, float u, float v, bool use_key) {
  const int32_t x = NearestTexel(WrapCoordinate(u), texture.width);
  const int32_t y = NearestTexel(WrapCoordinate(v), texture.height);
  const uint16_t texel = texture.at(x, y);
  Texel out = WidenTexel(texel);
  out.keyed = use_key && texture.key.contains(texel);
  return out;
}

// Filter weights carry 8 fraction bits; the weights of the four texels sum to 2^16.
constexpr int kWeightBits = 8;
constexpr uint32_t kWeightOne = 1u << kWeightBits;

// With the colour key in use, the pixel is transparent when the texel nearest the
// sample is keyed; otherwise keyed texels among the four contribute nothing and the
// others' weights are scaled back up to a whole. This keeps the key colour from
// bleeding into the edges of the opaque parts, as a plain average would.
// The two texels either side of a sample along one axis and the weight of the second.
struct FilterPair {
  int32_t first, second;
  uint32_t weight_second;
};

inline FilterPair PairAt(float wrapped, int32_t size) {
  // Texel centres sit at (i + 0.5) / size; x runs -0.5..size - 0.5, so x + 1 is
  // positive and truncates to its floor.
  const float x = wrapped * static_cast<float>(size) - 0.5f;
  const int32_t first = static_cast<int32_t>(x + 1.0f) - 1;
  const auto weight = static_cast<uint32_t>((x - static_cast<float>(first)) * kWeightOne + 0.5f);
  return {first < 0 ? size - 1 : first, first + 1 < size ? first + 1 : 0, weight};
}

inline Texel SampleBilinear(const TextureView& texture, float u, float v, bool use_key) {
  const FilterPair across = PairAt(WrapCoordinate(u), texture.width);
  const FilterPair down = PairAt(WrapCoordinate(v), texture.height);
  const uint32_t wx1 = across.weight_second, wy1 = down.weight_second;
  const uint32_t wx0 = kWeightOne - wx1, wy0 = kWeightOne - wy1;
  const uint16_t* const top = texture.texels + down.first * texture.pitch;
  const uint16_t* const bottom = texture.texels + down.second * texture.pitch;
  const uint16_t texels[4] = {top[across.first], top[across.second], bottom[across.first],
                              bottom[across.second]};
  uint32_t weights[4] = {wx0 * wy0, wx1 * wy0, wx0 * wy1, wx1 * wy1};

  uint32_t sum_weight = kWeightOne * kWeightOne;
  if (use_key) {
    const int nearest = (wx1 >= kWeightOne / 2 ? 1 : 0) + (wy1 >= kWeightOne / 2 ? 2 : 0);
    if (texture.key.contains(texels[nearest])) return Texel{0, 0, 0, true};
    for (int i = 0; i < 4; ++i) {
      if (texture.key.contains(texels[i])) {
        sum_weight -= weights[i];
        weights[i] = 0;
      }
    }
  }
  uint32_t sum_r = 0, sum_g = 0, sum_b = 0;
  for (int i = 0; i < 4; ++i) {
    const Rgb8 c = Unpack565(texels[i]);
    sum_r += weights[i] * c.r;
    sum_g += weights[i] * c.g;
    sum_b += weights[i] * c.b;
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
