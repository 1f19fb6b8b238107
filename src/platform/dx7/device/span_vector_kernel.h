// The body of the vector kernels of span_vector.h, for N lanes of 32 bits; included by
// the SSE2 and the AVX2 file only. Uses GCC's vector extensions, so that one text serves
// both widths.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/dx7/device/span_vector.h"

namespace dx7::device::vector_kernel {

// Spelt out per width: GCC drops a vector_size that depends on a template argument.
template <int N>
struct Lanes;
template <>
struct Lanes<4> {
  typedef float Float __attribute__((vector_size(16)));
  typedef int32_t Int __attribute__((vector_size(16)));
  typedef uint32_t Uint __attribute__((vector_size(16)));
  typedef uint16_t Pixels __attribute__((vector_size(8)));
};
template <>
struct Lanes<8> {
  typedef float Float __attribute__((vector_size(32)));
  typedef int32_t Int __attribute__((vector_size(32)));
  typedef uint32_t Uint __attribute__((vector_size(32)));
  typedef uint16_t Pixels __attribute__((vector_size(16)));
};

// x + 1.5 x 2^23 lands where floats are whole numbers and rounds to the nearest, ties
// to even, as the scalar conversion does in the default rounding mode; exact while
// |x| < 2^22, which the caller checks.
constexpr float kRoundingShift = 0x1.8p23f;
constexpr float kRoundingLimit = 0x1p22f;

// floor(n / 255) by a multiply and a shift, for the n the narrowing below produces.
constexpr bool DividesBy255Exactly() {
  for (uint32_t n = 0; n < (1u << 16); ++n)
    if ((n * 0x8081u) >> 23 != n / 255u) return false;
  return true;
}
static_assert(DividesBy255Exactly());

// NarrowProduct of formats.h for a product P = texel x modulation below 2^32, in 32-bit
// lanes: with P = 256 a + b, floor((P L + 255 x 2^23) / 2^24) is
// floor((a L + floor(b L / 256) + 255 x 2^15) / 2^16), below 2^31.
template <int N, uint32_t kLevels>
typename Lanes<N>::Uint Narrow(typename Lanes<N>::Uint product) {
  const auto high = (product >> 8) * kLevels;
  const auto low = ((product & 255u) * kLevels) >> 8;
  const auto scaled = (high + low + (255u << 15)) >> 16;
  return (scaled * 0x8081u) >> 23;
}

// Bit replication to 8 bits of a 5- or 6-bit channel.
template <typename V>
V Widen(V channel, int bits) {
  return (channel << (8 - bits)) | (channel >> (2 * bits - 8));
}

template <int N>
void ShadeVectorSpan(const VectorSpan& s) {
  using Float = typename Lanes<N>::Float;
  using Int = typename Lanes<N>::Int;
  using Uint = typename Lanes<N>::Uint;
  using Pixels = typename Lanes<N>::Pixels;

  Float lane{};
  for (int k = 0; k < N; ++k) lane[k] = static_cast<float>(k);

  int32_t x = s.x_begin;
  for (; x + N <= s.x_end; x += N) {
    const Float offset = static_cast<float>(x - s.x_begin) + lane;

    // QuantizeDepth: NaN and values below one half give 0, the top is held at 65535.
    Float rounded = (s.depth_start + s.depth_step * offset) + 0.5f;
    rounded = rounded > 0.0f ? rounded : Float{};
    rounded = rounded >= 65535.0f ? Float{} + 65535.0f : rounded;
    const Int depth = __builtin_convertvector(rounded, Int);
    Pixels stored_pixels;
    std::memcpy(&stored_pixels, s.depth_row + x, sizeof stored_pixels);
    const Int stored = __builtin_convertvector(stored_pixels, Int);
    const Int passes = depth <= stored;
    bool any = false;
    for (int k = 0; k < N; ++k) any |= passes[k] != 0;
    if (!any) continue;

    const Float w = 1.0f / (s.w_start + s.w_step * offset);
    const Float u = (s.u_start + s.u_step * offset) * w;
    const Float v = (s.v_start + s.v_step * offset) * w;
    const Float px = u * s.scale_x - 128.0f;
    const Float py = v * s.scale_y - 128.0f;
    const Int in_range = (px < kRoundingLimit) & (px > -kRoundingLimit) & (py < kRoundingLimit) &
                         (py > -kRoundingLimit);
    bool exact = true;
    for (int k = 0; k < N; ++k) exact &= in_range[k] != 0;
    if (!exact) {
      s.shade_scalar(s.scalar_context, x, x + N);
      continue;
    }
    const Int position_x = __builtin_convertvector((px + kRoundingShift) - kRoundingShift, Int);
    const Int position_y = __builtin_convertvector((py + kRoundingShift) - kRoundingShift, Int);
    const Int first_x = position_x >> 8, first_y = position_y >> 8;
    const Int column0 = first_x & s.mask_x, column1 = (first_x + 1) & s.mask_x;
    const Int row0 = (first_y & s.mask_y) * s.pitch, row1 = ((first_y + 1) & s.mask_y) * s.pitch;

    Uint t00, t01, t10, t11;
    for (int k = 0; k < N; ++k) {
      t00[k] = s.texels[row0[k] + column0[k]];
      t01[k] = s.texels[row0[k] + column1[k]];
      t10[k] = s.texels[row1[k] + column0[k]];
      t11[k] = s.texels[row1[k] + column1[k]];
    }
    const Uint wx1 = __builtin_convertvector(position_x & 255, Uint), wx0 = 256u - wx1;
    const Uint wy1 = __builtin_convertvector(position_y & 255, Uint), wy0 = 256u - wy1;
    // One channel of the four texels, filtered: sum(w t) x 2^16, then 8.8 fixed point.
    auto filter = [&](int shift, uint32_t mask, int bits) {
      auto widened = [&](Uint t) { return Widen((t >> shift) & mask, bits); };
      const Uint upper = widened(t00) * wx0 + widened(t01) * wx1;
      const Uint lower = widened(t10) * wx0 + widened(t11) * wx1;
      return (upper * wy0 + lower * wy1) >> 8;
    };
    const Uint red = Narrow<N, 31>(filter(11, 31, 5) * s.modulation[0]);
    const Uint green = Narrow<N, 63>(filter(5, 63, 6) * s.modulation[1]);
    const Uint blue = Narrow<N, 31>(filter(0, 31, 5) * s.modulation[2]);
    const Int color = __builtin_convertvector((red << 11) | (green << 5) | blue, Int);

    Pixels old_pixels;
    std::memcpy(&old_pixels, s.color_row + x, sizeof old_pixels);
    const Int old_color = __builtin_convertvector(old_pixels, Int);
    const Pixels new_color = __builtin_convertvector(passes ? color : old_color, Pixels);
    const Pixels new_depth = __builtin_convertvector(passes ? depth : stored, Pixels);
    std::memcpy(s.color_row + x, &new_color, sizeof new_color);
    std::memcpy(s.depth_row + x, &new_depth, sizeof new_depth);
  }
  if (x < s.x_end) s.shade_scalar(s.scalar_context, x, s.x_end);
}

}  // namespace dx7::device::vector_kernel
