// The body of the vector kernels of span_vector.h, for N lanes of 32 bits; included by
// the SSE2 and the AVX2 file only. GCC's vector extensions let one text serve both
// widths; the few operations they cannot say are spelt out per width below.
#pragma once

#include <emmintrin.h>

#include <climits>
#include <cstdint>
#include <cstring>
#if defined(__AVX2__)
#include <immintrin.h>
#endif

#include "platform/dx7/device/span_vector.h"

// Unnamed, so that each including file has its own copy: the same names are compiled
// for SSE2 in one file and for AVX2 in the other, and the linker must never take one
// for the other.
namespace dx7::device::vector_kernel {
namespace {

// Spelt out per width: GCC drops a vector_size that depends on a template argument.
template <int N>
struct Lanes;
template <>
struct Lanes<4> {
  typedef float Float __attribute__((vector_size(16)));
  typedef int32_t Int __attribute__((vector_size(16)));
  typedef uint32_t Uint __attribute__((vector_size(16)));
  typedef uint16_t Pixels __attribute__((vector_size(8)));
  typedef uint16_t Halves __attribute__((vector_size(16)));
  static int Signs(Int v) { return _mm_movemask_ps(_mm_castsi128_ps(__m128i(v))); }
  static Uint MultiplyAddPairs(Uint a, Uint b) {
    return Uint(_mm_madd_epi16(__m128i(a), __m128i(b)));
  }
  static Int Round(Float v) { return Int(_mm_cvtps_epi32(__m128(v))); }
  static Halves MultiplyHigh(Halves a, Halves b) {
    return Halves(_mm_mulhi_epu16(__m128i(a), __m128i(b)));
  }
  // The 32 bits at texels + index[k] + offset in lane k.
  static Uint LoadPairs(const uint16_t* texels, const int32_t* index, int32_t offset) {
    auto at = [&](int k) {
      int32_t pair;
      std::memcpy(&pair, texels + index[k] + offset, sizeof pair);
      return _mm_cvtsi32_si128(pair);
    };
    return Uint(
        _mm_unpacklo_epi64(_mm_unpacklo_epi32(at(0), at(1)), _mm_unpacklo_epi32(at(2), at(3))));
  }
};
#if defined(__AVX2__)
template <>
struct Lanes<8> {
  typedef float Float __attribute__((vector_size(32)));
  typedef int32_t Int __attribute__((vector_size(32)));
  typedef uint32_t Uint __attribute__((vector_size(32)));
  typedef uint16_t Pixels __attribute__((vector_size(16)));
  typedef uint16_t Halves __attribute__((vector_size(32)));
  static int Signs(Int v) { return _mm256_movemask_ps(_mm256_castsi256_ps(__m256i(v))); }
  static Uint MultiplyAddPairs(Uint a, Uint b) {
    return Uint(_mm256_madd_epi16(__m256i(a), __m256i(b)));
  }
  static Int Round(Float v) { return Int(_mm256_cvtps_epi32(__m256(v))); }
  static Halves MultiplyHigh(Halves a, Halves b) {
    return Halves(_mm256_mulhi_epu16(__m256i(a), __m256i(b)));
  }
  static Uint LoadPairs(const uint16_t* texels, const int32_t* index, int32_t offset) {
    const __m128i low = __m128i(Lanes<4>::LoadPairs(texels, index, offset));
    const __m128i high = __m128i(Lanes<4>::LoadPairs(texels, index + 4, offset));
    return Uint(_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1));
  }
};
#endif

template <int N>
bool AnyLane(typename Lanes<N>::Int mask) {
  return Lanes<N>::Signs(mask) != 0;
}
template <int N>
bool AllLanes(typename Lanes<N>::Int mask) {
  return Lanes<N>::Signs(mask) == (1 << N) - 1;
}

// What the rounding conversion gives for NaN and for values beyond 32 bits. The scalar
// filter converts to 64 bits, so such lanes, and the rare -2^31 itself, go to it.
constexpr int32_t kBeyondInt32 = INT32_MIN;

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
typename Lanes<N>::Uint Narrow(typename Lanes<N>::Uint texel, uint32_t modulation) {
  const auto product = texel * modulation;
  const auto high = (product >> 8) * kLevels;
  const auto low = ((product & 255u) * kLevels) >> 8;
  const auto scaled = (high + low + (255u << 15)) >> 16;
  return (scaled * 0x8081u) >> 23;
}

// A product the compiler must leave as one multiply: by a constant it becomes shifts and
// adds, and shifts already keep two of the processor's four vector pipes the busiest.
template <int N>
typename Lanes<N>::Uint MultiplyBy(typename Lanes<N>::Uint v, uint32_t factor) {
  auto factors = typename Lanes<N>::Uint{} + factor;
  asm("" : "+x"(factors));
  return v * factors;
}

// The same for white, a modulation of 2^16, where a = texel x 2^8 and b = 0; the
// channel comes out at bit kAt of the 5-6-5 pixel.
template <int N, uint32_t kLevels, int kAt>
typename Lanes<N>::Uint NarrowWhite(typename Lanes<N>::Uint texel) {
  const auto scaled = (MultiplyBy<N>(texel, kLevels) + (255u << 7)) >> 8;
  // floor(scaled / 255) is this product's bits 23 and up, so one shift and a mask
  // move it to its place.
  const auto quotient = MultiplyBy<N>(scaled, 0x8081u);
  if constexpr (kAt == 0) return quotient >> 23;
  return (quotient >> (23 - kAt)) & (kLevels << kAt);
}

// A channel of two texels, one in each 16-bit half of a lane, widened to 8 bits by bit
// replication: c << (8 - bits) | c >> (2 bits - 8) is floor(c (2^bits + 1) / 2^(2 bits - 8)),
// so a product does it. Red and green are taken where they lie, as c 2^shift, and one
// high multiply scales them down; blue, at bit 0, takes a low one and a shift.
template <int N>
typename Lanes<N>::Uint WidenPairs(typename Lanes<N>::Uint pairs, int shift, int bits) {
  using Halves = typename Lanes<N>::Halves;
  const uint16_t mask = static_cast<uint16_t>(((1u << bits) - 1) << shift);
  const Halves channel = Halves(pairs) & mask;
  const uint32_t replicate = (1u << bits) + 1;
  if (shift == 0)
    return typename Lanes<N>::Uint((channel * static_cast<uint16_t>(replicate)) >> (2 * bits - 8));
  const auto scale = static_cast<uint16_t>(replicate << (24 - 2 * bits - shift));
  return typename Lanes<N>::Uint(Lanes<N>::MultiplyHigh(channel, Halves{} + scale));
}

// Each lane's four texels as two 32-bit lanes of pairs: the top row's texel and its right
// neighbour, and the same in the row below.
template <int N>
struct TexelPairs {
  typename Lanes<N>::Uint top, bottom;
};

template <int N>
TexelPairs<N> FetchPairs(const uint16_t* texels, int32_t pitch, typename Lanes<N>::Int column,
                         typename Lanes<N>::Int row, int32_t mask_x, int32_t mask_y, bool at_seam) {
  alignas(32) int32_t top_left[N];
  const typename Lanes<N>::Int index = row * pitch + column;
  std::memcpy(top_left, &index, sizeof top_left);
  // Read back from memory: moving each lane out of the vector register instead takes a
  // path of the processor that the loads and stores around it need as well.
  asm("" : "+m"(top_left));
  TexelPairs<N> pairs;
  // Away from the last column and the last row, where the texture wraps, the right
  // neighbour is the next texel in memory and the row below is a pitch further: one
  // index per lane, and one 32-bit load per pair that never reads past a row's end.
  if (!at_seam) [[likely]] {
    pairs.top = Lanes<N>::LoadPairs(texels, top_left, 0);
    pairs.bottom = Lanes<N>::LoadPairs(texels, top_left, pitch);
    return pairs;
  }
  for (int k = 0; k < N; ++k) {
    const int32_t right = (column[k] + 1) & mask_x;
    const int32_t below = ((row[k] + 1) & mask_y) * pitch;
    const uint16_t* const upper = texels + row[k] * pitch;
    const uint16_t* const lower = texels + below;
    pairs.top[k] = upper[column[k]] | uint32_t{upper[right]} << 16;
    pairs.bottom[k] = lower[column[k]] | uint32_t{lower[right]} << 16;
  }
  return pairs;
}

// What the first half of the loop leaves for the second: a group's depth test, the
// indices of its four texels and its filter weights.
template <int N>
struct Sample {
  typename Lanes<N>::Int passes, depth, stored;
  TexelPairs<N> texels;
  typename Lanes<N>::Uint wx_pairs;
  typename Lanes<N>::Int wy1;
};

// Depth test, perspective divide and texel loads of the group at x. False when no
// lane is left for the second half: all failed the depth test, or the group went to
// the scalar loop.
template <int N>
bool Prepare(const VectorSpan& s, int32_t x, Sample<N>& out) {
  using L = Lanes<N>;
  using Float = typename L::Float;
  using Int = typename L::Int;
  Int lane{};
  for (int k = 0; k < N; ++k) lane[k] = k;
  const int32_t count = s.x_end - x;
  const Int active = lane < count;
  const Float offset = static_cast<float>(x - s.x_begin) + __builtin_convertvector(lane, Float);

  // QuantizeDepth: NaN and values below one half give 0, the top is held at 65535.
  Float rounded = (s.depth_start + s.depth_step * offset) + 0.5f;
  rounded = rounded > 0.0f ? rounded : Float{};
  rounded = rounded >= 65535.0f ? Float{} + 65535.0f : rounded;
  out.depth = __builtin_convertvector(rounded, Int);
  typename L::Pixels stored_pixels;
  std::memcpy(&stored_pixels, s.depth_row + x, sizeof stored_pixels);
  out.stored = __builtin_convertvector(stored_pixels, Int);
  out.passes = (out.depth <= out.stored) & active;
  if (!AnyLane<N>(out.passes)) return false;

  const Float w = 1.0f / (s.w_start + s.w_step * offset);
  const Float u = (s.u_start + s.u_step * offset) * w;
  const Float v = (s.v_start + s.v_step * offset) * w;
  // Rounded to the nearest, ties to even, as the scalar conversion does.
  const Int position_x = L::Round(u * s.scale_x - 128.0f);
  const Int position_y = L::Round(v * s.scale_y - 128.0f);
  if (AnyLane<N>(((position_x == kBeyondInt32) | (position_y == kBeyondInt32)) & out.passes)) {
    s.shade_scalar(s.scalar_context, x, count < N ? s.x_end : x + N);
    return false;
  }
  // Lanes that are not drawn may hold any position; masked, it still names a texel.
  const Int first_x = position_x >> 8, first_y = position_y >> 8;
  const Int column = first_x & s.mask_x, row = first_y & s.mask_y;
  const bool at_seam = AnyLane<N>((column == s.mask_x) | (row == s.mask_y));
  out.texels = FetchPairs<N>(s.texels, s.pitch, column, row, s.mask_x, s.mask_y, at_seam);
  const auto wx1 = typename L::Uint(position_x & 255);
  out.wx_pairs = (256u - wx1) | wx1 << 16;
  out.wy1 = position_y & 255;
  return true;
}

// Filter, modulation and the stores of a prepared group.
template <int N>
void Finish(const VectorSpan& s, int32_t x, const Sample<N>& in) {
  using L = Lanes<N>;
  using Int = typename L::Int;
  using Uint = typename L::Uint;
  using Pixels = typename L::Pixels;
  const Uint top = in.texels.top, bottom = in.texels.bottom;
  // One channel filtered as the scalar filter does, exactly: across by a multiply-add
  // of each half with its weight, then down, where (u (256 - f) + l f) / 256 floored
  // is u + floor((l - u) f / 256); the sum kept in 8.8 fixed point.
  auto filter = [&](int shift, int bits) {
    const Int upper = Int(L::MultiplyAddPairs(WidenPairs<N>(top, shift, bits), in.wx_pairs));
    const Int lower = Int(L::MultiplyAddPairs(WidenPairs<N>(bottom, shift, bits), in.wx_pairs));
    return Uint(upper + (((lower - upper) * in.wy1) >> 8));
  };
  const Uint r = filter(11, 5), g = filter(5, 6), b = filter(0, 5);
  const Uint color565 =
      s.white ? NarrowWhite<N, 31, 11>(r) | NarrowWhite<N, 63, 5>(g) | NarrowWhite<N, 31, 0>(b)
              : Narrow<N, 31>(r, s.modulation[0]) << 11 | Narrow<N, 63>(g, s.modulation[1]) << 5 |
                    Narrow<N, 31>(b, s.modulation[2]);

  Pixels old_pixels;
  std::memcpy(&old_pixels, s.color_row + x, sizeof old_pixels);
  const Int old_color = __builtin_convertvector(old_pixels, Int);
  const Pixels new_color = __builtin_convertvector(in.passes ? Int(color565) : old_color, Pixels);
  const Pixels new_depth = __builtin_convertvector(in.passes ? in.depth : in.stored, Pixels);
  std::memcpy(s.color_row + x, &new_color, sizeof new_color);
  std::memcpy(s.depth_row + x, &new_depth, sizeof new_depth);
}

// The loop in two halves over a few groups at a time: the divides and texel loads of
// several groups, then their filters. The loads wait on the cache more than anything
// else, as a minified face walks across its texture; issued side by side for
// independent groups, before any filter needs them, their waits overlap.
template <int N>
void ShadeVectorSpan(const VectorSpan& s) {
  constexpr int kGroups = 4;
  Sample<N> samples[kGroups];
  bool prepared[kGroups];
  for (int32_t x = s.x_begin; x < s.x_end; x += kGroups * N) {
    int groups = 0;
    for (; groups < kGroups && x + groups * N < s.x_end; ++groups) {
      // A last, partial group reads and writes whole vectors where the row has room and
      // leaves the lanes past the span as they were.
      const int32_t group_x = x + groups * N;
      if (s.x_end - group_x < N && group_x + N > s.row_width) {
        s.shade_scalar(s.scalar_context, group_x, s.x_end);
        break;
      }
      prepared[groups] = Prepare<N>(s, group_x, samples[groups]);
    }
    for (int g = 0; g < groups; ++g)
      if (prepared[g]) Finish<N>(s, x + g * N, samples[g]);
  }
}

}  // namespace
}  // namespace dx7::device::vector_kernel
