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
  typedef uint16_t Halves __attribute__((vector_size(16)));
  static int Signs(Int v) { return _mm_movemask_ps(_mm_castsi128_ps(__m128i(v))); }
  static Uint MultiplyAddPairs(Uint a, Uint b) {
    return Uint(_mm_madd_epi16(__m128i(a), __m128i(b)));
  }
  static Halves MultiplyHigh(Halves a, Halves b) {
    return Halves(_mm_mulhi_epu16(__m128i(a), __m128i(b)));
  }
  static Int Round(Float v) { return Int(_mm_cvtps_epi32(__m128(v))); }
  static Float Max(Float a, Float b) { return Float(_mm_max_ps(__m128(a), __m128(b))); }
  static Float Min(Float a, Float b) { return Float(_mm_min_ps(__m128(a), __m128(b))); }
  // a where the mask's lane is all ones, else b.
  static Int Select(Int mask, Int a, Int b) {
    return Int(_mm_or_si128(_mm_and_si128(__m128i(mask), __m128i(a)),
                            _mm_andnot_si128(__m128i(mask), __m128i(b))));
  }
  static void Store(int32_t* out, Int v) {
    _mm_store_si128(reinterpret_cast<__m128i*>(out), __m128i(v));
  }
  // The 32 bits at base + index[k] in lane k.
  static Uint LoadPairs(const uint16_t* base, const int32_t* index) {
    auto at = [&](int k) {
      int32_t pair;
      std::memcpy(&pair, base + index[k], sizeof pair);
      return _mm_cvtsi32_si128(pair);
    };
    return Uint(
        _mm_unpacklo_epi64(_mm_unpacklo_epi32(at(0), at(1)), _mm_unpacklo_epi32(at(2), at(3))));
  }
  static Int LoadWidened(const uint16_t* pixels) {
    const __m128i loaded = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels));
    return Int(_mm_unpacklo_epi16(loaded, _mm_setzero_si128()));
  }
  // Lanes of 0..65535 as 16-bit pixels. SSE2 packs with signed saturation only, so
  // the values are moved into its range and back.
  static void StoreNarrowed(uint16_t* color, uint16_t* depth, Int colors, Int depths) {
    const __m128i bias = _mm_set1_epi32(0x8000);
    const __m128i packed = _mm_xor_si128(
        _mm_packs_epi32(_mm_sub_epi32(__m128i(colors), bias), _mm_sub_epi32(__m128i(depths), bias)),
        _mm_set1_epi16(static_cast<int16_t>(0x8000)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(color), packed);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(depth), _mm_unpackhi_epi64(packed, packed));
  }
};
#if defined(__AVX2__)
template <>
struct Lanes<8> {
  typedef float Float __attribute__((vector_size(32)));
  typedef int32_t Int __attribute__((vector_size(32)));
  typedef uint32_t Uint __attribute__((vector_size(32)));
  typedef uint16_t Halves __attribute__((vector_size(32)));
  static int Signs(Int v) { return _mm256_movemask_ps(_mm256_castsi256_ps(__m256i(v))); }
  static Uint MultiplyAddPairs(Uint a, Uint b) {
    return Uint(_mm256_madd_epi16(__m256i(a), __m256i(b)));
  }
  static Halves MultiplyHigh(Halves a, Halves b) {
    return Halves(_mm256_mulhi_epu16(__m256i(a), __m256i(b)));
  }
  static Int Round(Float v) { return Int(_mm256_cvtps_epi32(__m256(v))); }
  static Float Max(Float a, Float b) { return Float(_mm256_max_ps(__m256(a), __m256(b))); }
  static Float Min(Float a, Float b) { return Float(_mm256_min_ps(__m256(a), __m256(b))); }
  static Int Select(Int mask, Int a, Int b) {
    return Int(_mm256_blendv_epi8(__m256i(b), __m256i(a), __m256i(mask)));
  }
  static void Store(int32_t* out, Int v) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(out), __m256i(v));
  }
  static Uint LoadPairs(const uint16_t* base, const int32_t* index) {
    const __m128i low = __m128i(Lanes<4>::LoadPairs(base, index));
    const __m128i high = __m128i(Lanes<4>::LoadPairs(base, index + 4));
    return Uint(_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1));
  }
  static Int LoadWidened(const uint16_t* pixels) {
    return Int(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels))));
  }
  static void StoreNarrowed(uint16_t* color, uint16_t* depth, Int colors, Int depths) {
    // The pack works within each half of the register: colours 0-3, depths 0-3, then
    // colours 4-7, depths 4-7; one permute puts each buffer's eight together.
    const __m256i packed = _mm256_permute4x64_epi64(
        _mm256_packus_epi32(__m256i(colors), __m256i(depths)), 0b11'01'10'00);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(color), _mm256_castsi256_si128(packed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(depth), _mm256_extracti128_si256(packed, 1));
  }
};
#endif

template <int N>
bool AnyLane(typename Lanes<N>::Int mask) {
  return Lanes<N>::Signs(mask) != 0;
}

// What the rounding conversion gives for NaN and for values beyond 32 bits. The scalar
// filter converts to 64 bits, so such lanes, and the rare -2^31 itself, go to it.
constexpr int32_t kBeyondInt32 = INT32_MIN;

// floor(n / 255) by a multiply and a shift, for the n the narrowing below produces.
constexpr uint32_t kDivide255 = 0x8081u;
constexpr bool DividesBy255Exactly() {
  for (uint32_t n = 0; n < (1u << 16); ++n)
    if ((n * kDivide255) >> 23 != n / 255u) return false;
  return true;
}
static_assert(DividesBy255Exactly());

// Bit replication widens a channel c of `bits` bits to 8 as c << (8 - bits) |
// c >> (2 bits - 8), which is floor(c (2^bits + 1) / 2^(2 bits - 8)): a product. Red
// and green are taken where they lie in the texel, as c 2^shift, so one high multiply
// by this factor both moves and widens them; blue, at bit 0, takes a low multiply by
// 2^5 + 1 and a shift by 2.
constexpr uint32_t Replicated(uint32_t c, int bits) {
  return (c << (8 - bits)) | (c >> (2 * bits - 8));
}
constexpr uint16_t WideningFactor(int shift, int bits) {
  return static_cast<uint16_t>(((1u << bits) + 1) << (24 - 2 * bits - shift));
}
constexpr bool WidensExactly(int shift, int bits) {
  for (uint32_t c = 0; c < (1u << bits); ++c) {
    const uint32_t widened = shift == 0 ? (c * ((1u << bits) + 1)) >> (2 * bits - 8)
                                        : ((c << shift) * WideningFactor(shift, bits)) >> 16;
    if (widened != Replicated(c, bits)) return false;
  }
  return true;
}
static_assert(WidensExactly(11, 5) && WidensExactly(5, 6) && WidensExactly(0, 5));

// The values every group uses, each as a whole vector in memory, where the instructions
// that use them read them directly. Left to itself, the compiler builds each constant
// anew in registers for every group, three instructions apiece, and turns the
// multiplies by them into shifts and adds, which compete with the filter's own shifts
// for two of the processor's four vector pipes. The span's own values are one set; the
// constants, the same for every span, are the other.
template <int N>
struct SpanValues {
  using L = Lanes<N>;
  typename L::Float depth_start, depth_step, w_start, w_step;
  typename L::Float u_start, u_step, v_start, v_step, scale_x, scale_y;
  typename L::Int pitch, mask_x, mask_y;
};

template <int N>
struct Constants {
  using L = Lanes<N>;
  typename L::Float half, depth_top, one, centre;  // 0.5, 65535, 1, half a texel
  typename L::Int beyond, fraction;
  typename L::Uint weight_one;
  typename L::Halves red_bits, red_factor, green_bits, green_factor, blue_bits, blue_factor;
  typename L::Uint levels5, levels6, half_level, divide255, red_bits_out, green_bits_out;
};

template <typename Vector, typename Scalar>
Vector Splat(Scalar value) {
  return Vector{} + value;
}

template <int N>
const SpanValues<N>& MakeSpanValues(const VectorSpan& s, SpanValues<N>& v) {
  using L = Lanes<N>;
  using Float = typename L::Float;
  using Int = typename L::Int;
  v = {Splat<Float>(s.depth_start), Splat<Float>(s.depth_step), Splat<Float>(s.w_start),
       Splat<Float>(s.w_step),      Splat<Float>(s.u_start),    Splat<Float>(s.u_step),
       Splat<Float>(s.v_start),     Splat<Float>(s.v_step),     Splat<Float>(s.scale_x),
       Splat<Float>(s.scale_y),     Splat<Int>(s.pitch),        Splat<Int>(s.mask_x),
       Splat<Int>(s.mask_y)};
  // From here on the compiler must take the values as unknown, and read them.
  asm("" : "+m"(v));
  return v;
}

template <int N>
const Constants<N>& TheConstants() {
  using L = Lanes<N>;
  using Float = typename L::Float;
  using Int = typename L::Int;
  using Uint = typename L::Uint;
  using Halves = typename L::Halves;
  static const Constants<N> constants = {
      Splat<Float>(0.5f),
      Splat<Float>(65535.0f),
      Splat<Float>(1.0f),
      Splat<Float>(128.0f),
      Splat<Int>(kBeyondInt32),
      Splat<Int>(255),
      Splat<Uint>(256u),
      Splat<Halves>(uint16_t{31 << 11}),
      Splat<Halves>(WideningFactor(11, 5)),
      Splat<Halves>(uint16_t{63 << 5}),
      Splat<Halves>(WideningFactor(5, 6)),
      Splat<Halves>(uint16_t{31}),
      Splat<Halves>(uint16_t{33}),
      Splat<Uint>(31u),
      Splat<Uint>(63u),
      Splat<Uint>(255u << 7),
      Splat<Uint>(kDivide255),
      Splat<Uint>(31u << 11),
      Splat<Uint>(63u << 5),
  };
  const Constants<N>* hidden = &constants;
  asm("" : "+r"(hidden));
  return *hidden;
}

// NarrowProduct of formats.h for a product P = texel x modulation below 2^32, in 32-bit
// lanes: with P = 256 a + b, floor((P L + 255 x 2^23) / 2^24) is
// floor((a L + floor(b L / 256) + 255 x 2^15) / 2^16), below 2^31.
template <int N, uint32_t kLevels>
typename Lanes<N>::Uint Narrow(typename Lanes<N>::Uint texel, uint32_t modulation) {
  const auto product = texel * modulation;
  const auto high = (product >> 8) * kLevels;
  const auto low = ((product & 255u) * kLevels) >> 8;
  const auto scaled = (high + low + (255u << 15)) >> 16;
  return (scaled * kDivide255) >> 23;
}

// The same for white, a modulation of 2^16, where a = texel x 2^8 and b = 0, up to
// the last shift: the quotient by 255 is this product's bits 23 and up, so the caller's
// one shift and a mask put the channel at its place in the 5-6-5 pixel.
template <int N>
typename Lanes<N>::Uint NarrowWhite(typename Lanes<N>::Uint texel, typename Lanes<N>::Uint levels,
                                    const Constants<N>& k) {
  return ((texel * levels + k.half_level) >> 8) * k.divide255;
}

// Each lane's four texels as two 32-bit lanes of pairs: the top row's texel and its right
// neighbour, and the same in the row below.
template <int N>
struct TexelPairs {
  typename Lanes<N>::Uint top, bottom;
};

template <int N>
TexelPairs<N> FetchPairs(const VectorSpan& s, const SpanValues<N>& values,
                         typename Lanes<N>::Int column, typename Lanes<N>::Int row) {
  alignas(32) int32_t top_left[N];
  Lanes<N>::Store(top_left, row * values.pitch + column);
  // Read back from memory: moving each lane out of the vector register instead takes a
  // path of the processor that the loads and stores around it need as well.
  asm("" : "+m"(top_left));
  TexelPairs<N> pairs;
  // Away from the last column and the last row, where the texture wraps, the right
  // neighbour is the next texel in memory and the row below is a pitch further: one
  // index per lane, and one 32-bit load per pair that never reads past a row's end.
  if (!AnyLane<N>((column == values.mask_x) | (row == values.mask_y))) [[likely]] {
    pairs.top = Lanes<N>::LoadPairs(s.texels, top_left);
    pairs.bottom = Lanes<N>::LoadPairs(s.texels + s.pitch, top_left);
    return pairs;
  }
  for (int k = 0; k < N; ++k) {
    const int32_t right = (column[k] + 1) & s.mask_x;
    const uint16_t* const upper = s.texels + row[k] * s.pitch;
    const uint16_t* const lower = s.texels + ((row[k] + 1) & s.mask_y) * s.pitch;
    pairs.top[k] = upper[column[k]] | uint32_t{upper[right]} << 16;
    pairs.bottom[k] = lower[column[k]] | uint32_t{lower[right]} << 16;
  }
  return pairs;
}

// What the first half of the loop leaves for the second: a group's depth test, its four
// texels and its filter weights.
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
bool Prepare(const VectorSpan& s, const SpanValues<N>& values, const Constants<N>& k, int32_t x,
             Sample<N>& out) {
  using L = Lanes<N>;
  using Float = typename L::Float;
  using Int = typename L::Int;
  Int lane{};
  for (int k = 0; k < N; ++k) lane[k] = k;
  const int32_t count = s.x_end - x;
  const Float offset = static_cast<float>(x - s.x_begin) + __builtin_convertvector(lane, Float);

  // QuantizeDepth: NaN and values below one half give 0, the top is held at 65535. The
  // maximum takes its second operand when the first is NaN.
  const Float rounded = (values.depth_start + values.depth_step * offset) + k.half;
  out.depth = __builtin_convertvector(L::Min(L::Max(rounded, Float{}), k.depth_top), Int);
  out.stored = L::LoadWidened(s.depth_row + x);
  out.passes = out.depth <= out.stored;
  if (count < N) out.passes &= lane < count;
  if (!AnyLane<N>(out.passes)) return false;

  const Float w = k.one / (values.w_start + values.w_step * offset);
  const Float tu = (values.u_start + values.u_step * offset) * w;
  const Float tv = (values.v_start + values.v_step * offset) * w;
  // Rounded to the nearest, ties to even, as the scalar conversion does.
  const Int position_x = L::Round(tu * values.scale_x - k.centre);
  const Int position_y = L::Round(tv * values.scale_y - k.centre);
  if (AnyLane<N>(((position_x == k.beyond) | (position_y == k.beyond)) & out.passes)) {
    s.shade_scalar(s.scalar_context, x, count < N ? s.x_end : x + N);
    return false;
  }
  // Lanes that are not drawn may hold any position; masked, it still names a texel.
  out.texels = FetchPairs<N>(s, values, (position_x >> 8) & values.mask_x,
                             (position_y >> 8) & values.mask_y);
  const auto wx1 = typename L::Uint(position_x & k.fraction);
  out.wx_pairs = (k.weight_one - wx1) | wx1 << 16;
  out.wy1 = position_y & k.fraction;
  return true;
}

// Filter, modulation and the stores of a prepared group.
template <int N>
void Finish(const VectorSpan& s, const Constants<N>& k, int32_t x, const Sample<N>& in) {
  using L = Lanes<N>;
  using Int = typename L::Int;
  using Uint = typename L::Uint;
  using Halves = typename L::Halves;
  // One channel filtered as the scalar filter does, exactly: across by a multiply-add
  // of each half with its weight, then down, where (u (256 - f) + l f) / 256 floored
  // is u + floor((l - u) f / 256); the sum kept in 8.8 fixed point.
  auto filter = [&](auto widen) {
    const Int upper = Int(L::MultiplyAddPairs(Uint(widen(Halves(in.texels.top))), in.wx_pairs));
    const Int lower = Int(L::MultiplyAddPairs(Uint(widen(Halves(in.texels.bottom))), in.wx_pairs));
    return Uint(upper + (((lower - upper) * in.wy1) >> 8));
  };
  const Uint r = filter([&](Halves t) { return L::MultiplyHigh(t & k.red_bits, k.red_factor); });
  const Uint g =
      filter([&](Halves t) { return L::MultiplyHigh(t & k.green_bits, k.green_factor); });
  const Uint b = filter([&](Halves t) { return ((t & k.blue_bits) * k.blue_factor) >> 2; });
  const Uint color565 = s.white ? ((NarrowWhite<N>(r, k.levels5, k) >> 12) & k.red_bits_out) |
                                      ((NarrowWhite<N>(g, k.levels6, k) >> 18) & k.green_bits_out) |
                                      (NarrowWhite<N>(b, k.levels5, k) >> 23)
                                : Narrow<N, 31>(r, s.modulation[0]) << 11 |
                                      Narrow<N, 63>(g, s.modulation[1]) << 5 |
                                      Narrow<N, 31>(b, s.modulation[2]);

  const Int old_color = L::LoadWidened(s.color_row + x);
  L::StoreNarrowed(s.color_row + x, s.depth_row + x, L::Select(in.passes, Int(color565), old_color),
                   L::Select(in.passes, in.depth, in.stored));
}

// The loop in two halves over a few groups at a time: the divides and texel loads of
// several groups, then their filters. The loads wait on the cache more than anything
// else, as a minified face walks across its texture; issued side by side for
// independent groups, before any filter needs them, their waits overlap.
template <int N>
void ShadeVectorSpan(const VectorSpan& s) {
  constexpr int kGroups = 4;
  SpanValues<N> span_values;
  const SpanValues<N>& values = MakeSpanValues<N>(s, span_values);
  const Constants<N>& k = TheConstants<N>();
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
      prepared[groups] = Prepare<N>(s, values, k, group_x, samples[groups]);
    }
    for (int g = 0; g < groups; ++g)
      if (prepared[g]) Finish<N>(s, k, x + g * N, samples[g]);
  }
}

}  // namespace
}  // namespace dx7::device::vector_kernel
