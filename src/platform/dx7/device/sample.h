// Texture sampling: wrap addressing, the nearest texel and the bilinear filter on
// 5-6-5 texels widened to 8 bits. Texel i of n has its centre at (i + 0.5) / n.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/dx7/device/formats.h"
#include "platform/dx7/memory/tiled_layout.h"
#include "platform/dx7/processor.h"
#include "platform/dx7/software_surface.h"
#if QUAVLIN_X86_64
#include <emmintrin.h>
#endif

namespace dx7::device {

struct TextureView {
  const uint16_t* texels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  std::ptrdiff_t pitch = 0;
  // size - 1 for power-of-two sizes (the program's are 512), else 0.
  int32_t mask_x = 0;
  int32_t mask_y = 0;
  bool has_key = false;
  ColorKeyRange key;
  // The same texels in tiles, for the vector loop; set only where it runs.
  memory::TiledLayout tiled;

  uint16_t at(int32_t x, int32_t y) const { return texels[y * pitch + x]; }
};

TextureView MakeTextureView(const ConstPixelView& pixels, const std::optional<ColorKeyRange>& key);

// A filtered colour in 8.8 fixed point per channel, and whether the sample is
// transparent under the colour key.
struct Texel {
  uint32_t r = 0, g = 0, b = 0;
  bool keyed = false;
};

// A texel widened to 8 bits per channel, one channel per 16-bit lane: red in bits 0..15,
// green 16..31, blue 32..47. A lane has room for a channel times a weight of up to 256,
// so one multiply weighs all three channels at once.
using WideTexel = uint64_t;

// Widening by bit replication splits across the texel's two bytes without overlap: the
// high byte holds red and green's top three bits (which also supply green's replicated
// low bits), the low byte green's low three bits and blue. Two small tables and an add
// widen any texel.
struct WideningTables {
  WideTexel high[256];
  WideTexel low[256];
};

constexpr WideningTables MakeWideningTables() {
  WideningTables tables{};
  for (uint32_t byte = 0; byte < 256; ++byte) {
    const uint32_t red = byte >> 3, green_high = byte & 7;
    const uint32_t green_low = byte >> 5, blue = byte & 31;
    tables.high[byte] = Widen5(red) | WideTexel{(green_high << 5) | (green_high >> 1)} << 16;
    tables.low[byte] = WideTexel{green_low << 2} << 16 | WideTexel{Widen5(blue)} << 32;
  }
  return tables;
}

inline constexpr WideningTables kWideningTables = MakeWideningTables();

constexpr WideTexel Widen(uint16_t texel) {
  return kWideningTables.high[texel >> 8] + kWideningTables.low[texel & 255];
}

// Float to int64 by truncation and by rounding to nearest, ties to even. SSE's
// conversions turn NaN and values beyond int64 into INT64_MIN instead of undefined
// behaviour; elsewhere the same is done by hand, so that every build wraps such a
// coordinate to the same texel.
inline bool FitsInt64(float value) { return value >= -0x1p63f && value < 0x1p63f; }

inline int64_t TruncateToInt64(float value) {
#if QUAVLIN_X86_64
  return _mm_cvttss_si64(_mm_set_ss(value));
#else
  return FitsInt64(value) ? static_cast<int64_t>(value) : INT64_MIN;
#endif
}

inline int64_t RoundToInt64(float value) {
#if QUAVLIN_X86_64
  return _mm_cvtss_si64(_mm_set_ss(value));
#else
  return FitsInt64(value) ? static_cast<int64_t>(std::nearbyint(value)) : INT64_MIN;
#endif
}

int32_t WrapTexelSlowly(int64_t index, int32_t size);

// Wraps after the floor: a cast would truncate toward zero and mirror the texels just
// below coordinate 0. The division for other sizes stays out of line, so that the
// common case is not turned into a conditional move that divides every time.
inline int32_t WrapTexel(int64_t index, int32_t size, int32_t mask) {
  if (mask != 0) [[likely]]
    return static_cast<int32_t>(index & mask);
  return WrapTexelSlowly(index, size);
}

// floor(coordinate * size), wrapped: the texel whose cell holds the coordinate.
inline int32_t NearestTexel(float coordinate, int32_t size, int32_t mask) {
  const float x = coordinate * static_cast<float>(size);
  const int64_t truncated = TruncateToInt64(x);
  const int64_t floor = x < static_cast<float>(truncated) ? truncated - 1 : truncated;
  return WrapTexel(floor, size, mask);
}

inline Texel WidenTexel(uint16_t texel) {
  const WideTexel wide = Widen(texel);
  return {static_cast<uint32_t>(wide & 0xFFFF) << kTexelFractionBits,
          static_cast<uint32_t>(wide >> 16 & 0xFFFF) << kTexelFractionBits,
          static_cast<uint32_t>(wide >> 32) << kTexelFractionBits, false};
}

inline Texel SamplePoint(const TextureView& texture, float u, float v, bool use_key) {
  const int32_t x = NearestTexel(u, texture.width, texture.mask_x);
  const int32_t y = NearestTexel(v, texture.height, texture.mask_y);
  const uint16_t texel = texture.at(x, y);
  Texel out = WidenTexel(texel);
  out.keyed = use_key && texture.key.contains(texel);
  return out;
}

// Filter weights carry 8 fraction bits; the weights of the four texels sum to 2^16.
constexpr int kWeightBits = 8;
constexpr uint32_t kWeightOne = 1u << kWeightBits;

// The two texels either side of a sample along one axis, and the weight of the second.
struct FilterPair {
  int32_t first, second;
  uint32_t weight_second;
};

// The sample sits at texel position x = coordinate * size - 0.5, rounded to 1/256 of a
// texel: its whole part names the first texel (an arithmetic shift floors), its
// fraction is the second texel's weight.
inline FilterPair PairAt(float coordinate, int32_t size, int32_t mask) {
  const float scale = static_cast<float>(size) * static_cast<float>(kWeightOne);
  const int64_t position = RoundToInt64(coordinate * scale - static_cast<float>(kWeightOne / 2));
  const int64_t first = position >> kWeightBits;
  return {WrapTexel(first, size, mask), WrapTexel(first + 1, size, mask),
          static_cast<uint32_t>(position & (kWeightOne - 1))};
}

// With the colour key in use, the pixel is transparent when the texel nearest the
// sample is keyed; otherwise keyed texels among the four contribute nothing and the
// others' weights are scaled back up to a whole. This keeps the key colour from
// bleeding into the edges of the opaque parts, as a plain average would.
inline Texel SampleBilinear(const TextureView& texture, float u, float v, bool use_key) {
  const FilterPair across = PairAt(u, texture.width, texture.mask_x);
  const FilterPair down = PairAt(v, texture.height, texture.mask_y);
  const uint32_t wx1 = across.weight_second, wy1 = down.weight_second;
  const uint32_t wx0 = kWeightOne - wx1, wy0 = kWeightOne - wy1;
  const uint16_t* const top = texture.texels + down.first * texture.pitch;
  const uint16_t* const bottom = texture.texels + down.second * texture.pitch;
  const uint16_t texels[4] = {top[across.first], top[across.second], bottom[across.first],
                              bottom[across.second]};
  WideTexel wide[4] = {Widen(texels[0]), Widen(texels[1]), Widen(texels[2]), Widen(texels[3])};

  uint32_t sum_weight = kWeightOne * kWeightOne;
  if (use_key) {
    const int nearest = (wx1 >= kWeightOne / 2 ? 1 : 0) + (wy1 >= kWeightOne / 2 ? 2 : 0);
    if (texture.key.contains(texels[nearest])) return Texel{0, 0, 0, true};
    const uint32_t weights[4] = {wx0 * wy0, wx1 * wy0, wx0 * wy1, wx1 * wy1};
    for (int i = 0; i < 4; ++i) {
      if (texture.key.contains(texels[i])) {
        sum_weight -= weights[i];
        wide[i] = 0;
      }
    }
  }
  // Across first, all channels at once: each lane stays below 255 x 256. Then down, red
  // and blue in 32-bit lanes and green alone; the sums are exact, sum(w t) x 2^16.
  const WideTexel upper = wide[0] * wx0 + wide[1] * wx1;
  const WideTexel lower = wide[2] * wx0 + wide[3] * wx1;
  constexpr WideTexel kRedBlue = 0x0000'FFFF'0000'FFFFull;
  const WideTexel red_blue = (upper & kRedBlue) * wy0 + (lower & kRedBlue) * wy1;
  const WideTexel green = (upper >> 16 & 0xFFFF) * wy0 + (lower >> 16 & 0xFFFF) * wy1;
  const auto sum_r = static_cast<uint32_t>(red_blue);
  const auto sum_g = static_cast<uint32_t>(green);
  const auto sum_b = static_cast<uint32_t>(red_blue >> 32);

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
