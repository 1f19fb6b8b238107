#include "platform/host/sdl/present/scaling/scale_rows_x86.h"

#include <immintrin.h>

namespace host {

namespace {

// The vector loops leave the last few pixels of a row to the reference.
const RowKernels& Reference() { return ScalarRowKernels(); }

__m128i Load(const void* from) { return _mm_loadu_si128(static_cast<const __m128i*>(from)); }

void Store(void* to, __m128i value) { _mm_storeu_si128(static_cast<__m128i*>(to), value); }

// A 5- or 6-bit channel of eight pixels, widened to 8 bits.
template <int kBits>
__m128i WidenChannel(__m128i channel) {
  return _mm_or_si128(_mm_slli_epi16(channel, 8 - kBits), _mm_srli_epi16(channel, 2 * kBits - 8));
}

void WidenSse2(const uint16_t* source, int32_t count, LaneOrder order, uint64_t* out) {
  int32_t x = 0;
  for (; x + 8 <= count; x += 8) {
    const __m128i pixels = Load(source + x);
    __m128i lanes[4];
    lanes[order.red] = WidenChannel<5>(_mm_srli_epi16(pixels, 11));
    lanes[order.green] =
        WidenChannel<6>(_mm_and_si128(_mm_srli_epi16(pixels, 5), _mm_set1_epi16(63)));
    lanes[order.blue] = WidenChannel<5>(_mm_and_si128(pixels, _mm_set1_epi16(31)));
    lanes[order.fill()] = _mm_set1_epi16(255);
    const __m128i low01 = _mm_unpacklo_epi16(lanes[0], lanes[1]);
    const __m128i high01 = _mm_unpackhi_epi16(lanes[0], lanes[1]);
    const __m128i low23 = _mm_unpacklo_epi16(lanes[2], lanes[3]);
    const __m128i high23 = _mm_unpackhi_epi16(lanes[2], lanes[3]);
    Store(out + x, _mm_unpacklo_epi32(low01, low23));
    Store(out + x + 2, _mm_unpackhi_epi32(low01, low23));
    Store(out + x + 4, _mm_unpacklo_epi32(high01, high23));
    Store(out + x + 6, _mm_unpackhi_epi32(high01, high23));
  }
  Reference().widen(source + x, count - x, order, out + x);
}

// Both samples of a column, each lane times its weight.
__m128i WeighedPair(const uint64_t* row, const ColumnTap& tap) {
  return _mm_mullo_epi16(Load(row + tap.index), Load(tap.lane_weights));
}

void FilterAcrossSse2(const uint64_t* row, const ColumnTap* taps, int32_t count, uint64_t* out) {
  int32_t x = 0;
  for (; x + 2 <= count; x += 2) {
    const __m128i first = WeighedPair(row, taps[x]);
    const __m128i second = WeighedPair(row, taps[x + 1]);
    Store(out + x,
          _mm_add_epi16(_mm_unpacklo_epi64(first, second), _mm_unpackhi_epi64(first, second)));
  }
  Reference().filter_across(row, taps + x, count - x, out + x);
}

// One pixel's lanes beside the other row's (the low or the high pixel of each register):
// one multiply-add per lane pair gives the 32-bit sums, rounded and scaled to 8 bits.
template <bool kHigh>
__m128i Mix(__m128i upper, __m128i lower, __m128i weights, __m128i round) {
  const __m128i pairs = kHigh ? _mm_unpackhi_epi16(upper, lower) : _mm_unpacklo_epi16(upper, lower);
  return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, weights), round), 14);
}

// Two pixels a register; the packs narrow the sums to 16 and then 8 bits.
__m128i FilterDown2(__m128i upper, __m128i lower, __m128i weights, __m128i round) {
  return _mm_packs_epi32(Mix<false>(upper, lower, weights, round),
                         Mix<true>(upper, lower, weights, round));
}

void FilterDownSse2(const uint64_t* upper, const uint64_t* lower, uint32_t weight, int32_t count,
                    uint32_t* out) {
  const __m128i weights = _mm_set1_epi32(static_cast<int>((weight << 16) | (kWeightOne - weight)));
  const __m128i round = _mm_set1_epi32(1 << 13);
  int32_t x = 0;
  for (; x + 4 <= count; x += 4) {
    Store(out + x,
          _mm_packus_epi16(FilterDown2(Load(upper + x), Load(lower + x), weights, round),
                           FilterDown2(Load(upper + x + 2), Load(lower + x + 2), weights, round)));
  }
  Reference().filter_down(upper + x, lower + x, weight, count - x, out + x);
}

#define AVX2 __attribute__((target("avx2")))

AVX2 __m256i Load256(const void* from) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(from));
}

// Columns a and b, one to each 128-bit half.
AVX2 __m256i WeighedPairs(const uint64_t* row, const ColumnTap& a, const ColumnTap& b) {
  const __m256i samples = _mm256_set_m128i(Load(row + b.index), Load(row + a.index));
  const __m256i weights = _mm256_set_m128i(Load(b.lane_weights), Load(a.lane_weights));
  return _mm256_mullo_epi16(samples, weights);
}

AVX2 void FilterAcrossAvx2(const uint64_t* row, const ColumnTap* taps, int32_t count,
                           uint64_t* out) {
  int32_t x = 0;
  for (; x + 4 <= count; x += 4) {
    // Columns 0 and 2 in one register, 1 and 3 in the other: the halves' sums come out
    // as 0, 1 | 2, 3.
    const __m256i even = WeighedPairs(row, taps[x], taps[x + 2]);
    const __m256i odd = WeighedPairs(row, taps[x + 1], taps[x + 3]);
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(out + x),
        _mm256_add_epi16(_mm256_unpacklo_epi64(even, odd), _mm256_unpackhi_epi64(even, odd)));
  }
  Reference().filter_across(row, taps + x, count - x, out + x);
}

template <bool kHigh>
AVX2 __m256i Mix(__m256i upper, __m256i lower, __m256i weights, __m256i round) {
  const __m256i pairs =
      kHigh ? _mm256_unpackhi_epi16(upper, lower) : _mm256_unpacklo_epi16(upper, lower);
  return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(pairs, weights), round), 14);
}

// Each 128-bit half works on its own: pixels 0, 1 | 2, 3 of a register come out of the
// pack as 0, 1 | 2, 3 in 16 bits.
AVX2 __m256i FilterDown4(__m256i upper, __m256i lower, __m256i weights, __m256i round) {
  return _mm256_packs_epi32(Mix<false>(upper, lower, weights, round),
                            Mix<true>(upper, lower, weights, round));
}

AVX2 void FilterDownAvx2(const uint64_t* upper, const uint64_t* lower, uint32_t weight,
                         int32_t count, uint32_t* out) {
  const __m256i weights =
      _mm256_set1_epi32(static_cast<int>((weight << 16) | (kWeightOne - weight)));
  const __m256i round = _mm256_set1_epi32(1 << 13);
  int32_t x = 0;
  for (; x + 8 <= count; x += 8) {
    const __m256i first = FilterDown4(Load256(upper + x), Load256(lower + x), weights, round);
    const __m256i second =
        FilterDown4(Load256(upper + x + 4), Load256(lower + x + 4), weights, round);
    // The bytes come as pixels 0, 1, 4, 5 | 2, 3, 6, 7: the 64-bit pairs go back in order.
    const __m256i bytes =
        _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), _MM_SHUFFLE(3, 1, 2, 0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), bytes);
  }
  Reference().filter_down(upper + x, lower + x, weight, count - x, out + x);
}

#undef AVX2

}  // namespace

void AddX86RowKernels(std::vector<const RowKernels*>& kernels) {
  static const RowKernels sse2{"sse2", WidenSse2, FilterAcrossSse2, FilterDownSse2};
  static const RowKernels avx2{"avx2", WidenSse2, FilterAcrossAvx2, FilterDownAvx2};
  kernels.push_back(&sse2);
  if (__builtin_cpu_supports("avx2")) kernels.push_back(&avx2);
}

}  // namespace host
