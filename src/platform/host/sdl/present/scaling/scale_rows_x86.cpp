#include "platform/host/sdl/present/scaling/scale_rows_x86.h"

#include <immintrin.h>

#include <cstdint>

namespace host {

namespace {

#define AVX2 __attribute__((target("avx2")))

// The vector loops leave the last few pixels of a row to the reference.
const RowKernels& Reference() { return ScalarRowKernels(); }

AVX2 __m256i Load(const void* from) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(from));
}

AVX2 void Store(void* to, __m256i value) { _mm256_storeu_si256(static_cast<__m256i*>(to), value); }

// A 5- or 6-bit channel of sixteen pixels, widened to 8 bits.
template <int kBits>
AVX2 __m256i WidenChannel(__m256i channel) {
  return _mm256_or_si256(_mm256_slli_epi16(channel, 8 - kBits),
                         _mm256_srli_epi16(channel, 2 * kBits - 8));
}

AVX2 void WidenAvx2(const uint16_t* source, int32_t count, LaneOrder order, uint32_t* out) {
  int32_t x = 0;
  for (; x + 16 <= count; x += 16) {
    const __m256i pixels = Load(source + x);
    __m256i lanes[4];
    lanes[order.red] = WidenChannel<5>(_mm256_srli_epi16(pixels, 11));
    lanes[order.green] =
        WidenChannel<6>(_mm256_and_si256(_mm256_srli_epi16(pixels, 5), _mm256_set1_epi16(63)));
    lanes[order.blue] = WidenChannel<5>(_mm256_and_si256(pixels, _mm256_set1_epi16(31)));
    lanes[order.fill()] = _mm256_set1_epi16(255);
    // Bytes 0 and 1 of each pixel, then 2 and 3; the unpacks work within each half, so
    // the halves' pixels come as 0-3, 8-11 and 4-7, 12-15.
    const __m256i low = _mm256_or_si256(lanes[0], _mm256_slli_epi16(lanes[1], 8));
    const __m256i high = _mm256_or_si256(lanes[2], _mm256_slli_epi16(lanes[3], 8));
    const __m256i first = _mm256_unpacklo_epi16(low, high);
    const __m256i second = _mm256_unpackhi_epi16(low, high);
    Store(out + x, _mm256_permute2x128_si256(first, second, 0x20));
    Store(out + x + 8, _mm256_permute2x128_si256(first, second, 0x31));
  }
  Reference().widen(source + x, count - x, order, out + x);
}

// Byte pairs times their weights, rounded back to bytes' worth in 16-bit lanes.
AVX2 __m256i Mixed(__m256i pairs, __m256i weights) {
  const __m256i round = _mm256_set1_epi16(static_cast<int16_t>(kWeightOne / 2));
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(pairs, weights), round), 7);
}

AVX2 void FilterDownAvx2(const uint32_t* upper, const uint32_t* lower, uint32_t weight,
                         int32_t count, uint32_t* out) {
  const __m256i weights =
      _mm256_set1_epi16(static_cast<int16_t>(weight << 8 | (kWeightOne - weight)));
  // The row is often the screen's own, which nothing here reads again: where it is
  // aligned for them, streaming stores write it without first reading it into the cache.
  const bool streams = reinterpret_cast<uintptr_t>(out) % sizeof(__m256i) == 0;
  int32_t x = 0;
  for (; x + 8 <= count; x += 8) {
    const __m256i u = Load(upper + x);
    const __m256i l = Load(lower + x);
    // The unpacks and the pack work within each half alike: the bytes come back in place.
    const __m256i mixed = _mm256_packus_epi16(Mixed(_mm256_unpacklo_epi8(u, l), weights),
                                              Mixed(_mm256_unpackhi_epi8(u, l), weights));
    if (streams)
      _mm256_stream_si256(reinterpret_cast<__m256i*>(out + x), mixed);
    else
      Store(out + x, mixed);
  }
  // Streamed bytes reach memory in no set order: all of them before whoever reads the row
  // next.
  if (streams) _mm_sfence();
  Reference().filter_down(upper + x, lower + x, weight, count - x, out + x);
}

// Four columns: each half's four source pixels, their bytes paired as the quad says.
AVX2 __m256i AcrossQuad(const uint32_t* row, const ColumnQuad& quad) {
  const __m256i samples = _mm256_inserti128_si256(
      _mm256_castsi128_si256(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + quad.first[0]))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + quad.first[1])), 1);
  const __m256i pairs =
      _mm256_shuffle_epi8(samples, _mm256_load_si256(reinterpret_cast<const __m256i*>(quad.bytes)));
  return Mixed(pairs, _mm256_load_si256(reinterpret_cast<const __m256i*>(quad.weights)));
}

AVX2 void FilterAcrossAvx2(const uint32_t* row, const ColumnTap* taps, const ColumnQuad* quads,
                           int32_t count, uint32_t* out) {
  int32_t x = 0;
  if (quads != nullptr) {
    for (; x + 8 <= count; x += 8, quads += 2) {
      // Columns 0, 1 | 2, 3 and 4, 5 | 6, 7: the pack gives 0, 1, 4, 5 | 2, 3, 6, 7, and
      // the 64-bit pairs go back in order.
      Store(out + x, _mm256_permute4x64_epi64(
                         _mm256_packus_epi16(AcrossQuad(row, quads[0]), AcrossQuad(row, quads[1])),
                         _MM_SHUFFLE(3, 1, 2, 0)));
    }
  }
  Reference().filter_across(row, taps + x, nullptr, count - x, out + x);
}

#undef AVX2

}  // namespace

void AddX86RowKernels(std::vector<const RowKernels*>& kernels) {
  static const RowKernels avx2{"avx2", WidenAvx2, FilterDownAvx2, FilterAcrossAvx2};
  if (__builtin_cpu_supports("avx2")) kernels.push_back(&avx2);
}

}  // namespace host
