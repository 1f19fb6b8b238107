// The lanes of the vector kernel on x86-64: four through SSE2, and eight through AVX2 in
// the file compiled for it.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#if defined(__AVX2__)
#include <immintrin.h>
#endif

#include "platform/dx7/device/span_vector_lanes.h"

namespace dx7::device::vector_kernel {
namespace {

template <>
struct Lanes<4> : FourLaneTypes {
  // Eight and then four, as the portable lanes take, measured no faster on the program's
  // frame (bench/NOTES.md).
  static constexpr int kMostGroupsAddressed = 2;
  // One instruction: red and green widen by it (WidenRed in span_vector_kernel.h).
  static constexpr bool kMultiplyHighIsCheap = true;
  static int Signs(Int v) { return _mm_movemask_ps(_mm_castsi128_ps(__m128i(v))); }
  static Uint MultiplyAddPairs(Uint a, Uint b) {
    return Uint(_mm_madd_epi16(__m128i(a), __m128i(b)));
  }
  static Halves MultiplyHigh(Halves a, Halves b) {
    return Halves(_mm_mulhi_epu16(__m128i(a), __m128i(b)));
  }
  static Int Round(Float v) { return Int(_mm_cvtps_epi32(__m128(v))); }
  static Int Truncate(Float v) { return Int(_mm_cvttps_epi32(__m128(v))); }
  static bool Any(Int mask) { return Signs(mask) != 0; }
  static Float Max(Float a, Float b) { return Float(_mm_max_ps(__m128(a), __m128(b))); }
  static Float Min(Float a, Float b) { return Float(_mm_min_ps(__m128(a), __m128(b))); }
  // Whether x or y is kBeyondInt32 in a lane that passes. SSE2 has no minimum of 32-bit
  // lanes.
  static bool AnyBeyond(Int x, Int y, Int passes) {
    return Any(((x == kBeyondInt32) | (y == kBeyondInt32)) & passes);
  }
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
  // Two vectors of lanes of 0..65535 as one of 16-bit lanes, a's then b's. SSE2 packs
  // with signed saturation only, so the values are moved into its range and back.
  static Halves Pack(Int a, Int b) {
    const __m128i bias = _mm_set1_epi32(0x8000);
    return Halves(_mm_xor_si128(
        _mm_packs_epi32(_mm_sub_epi32(__m128i(a), bias), _mm_sub_epi32(__m128i(b), bias)),
        _mm_set1_epi16(static_cast<int16_t>(0x8000))));
  }
  // The same for masks of all ones or zeros, which signed saturation keeps.
  static Halves PackMasks(Int a, Int b) { return Halves(_mm_packs_epi32(__m128i(a), __m128i(b))); }
  static Int WidenLow(Halves v) { return Int(_mm_unpacklo_epi16(__m128i(v), _mm_setzero_si128())); }
  static Halves LoadHalves(const uint16_t* pixels) {
    return Halves(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels)));
  }
  static void StoreHalves(uint16_t* pixels, Halves v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), __m128i(v));
  }
  static void StoreNarrowed(uint16_t* color, uint16_t* depth, Int colors, Int depths) {
    const __m128i packed = __m128i(Pack(colors, depths));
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
  static constexpr int kMostGroupsAddressed = Lanes<4>::kMostGroupsAddressed;
  static constexpr bool kMultiplyHighIsCheap = Lanes<4>::kMultiplyHighIsCheap;
  static int Signs(Int v) { return _mm256_movemask_ps(_mm256_castsi256_ps(__m256i(v))); }
  static Uint MultiplyAddPairs(Uint a, Uint b) {
    return Uint(_mm256_madd_epi16(__m256i(a), __m256i(b)));
  }
  static Halves MultiplyHigh(Halves a, Halves b) {
    return Halves(_mm256_mulhi_epu16(__m256i(a), __m256i(b)));
  }
  static Int Round(Float v) { return Int(_mm256_cvtps_epi32(__m256(v))); }
  static Int Truncate(Float v) { return Int(_mm256_cvttps_epi32(__m256(v))); }
  static bool Any(Int mask) { return Signs(mask) != 0; }
  static Float Max(Float a, Float b) { return Float(_mm256_max_ps(__m256(a), __m256(b))); }
  static Float Min(Float a, Float b) { return Float(_mm256_min_ps(__m256(a), __m256(b))); }
  // kBeyondInt32 is the least int32, so the lesser of the two is it where either is.
  static bool AnyBeyond(Int x, Int y, Int passes) {
    return Any((Int(_mm256_min_epi32(__m256i(x), __m256i(y))) == kBeyondInt32) & passes);
  }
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
  // The pack works within each half of the register: a's 0-3, b's 0-3, then a's 4-7,
  // b's 4-7; one permute puts each one's eight together.
  static Halves Pack(Int a, Int b) {
    return Halves(
        _mm256_permute4x64_epi64(_mm256_packus_epi32(__m256i(a), __m256i(b)), 0b11'01'10'00));
  }
  static Halves PackMasks(Int a, Int b) {
    return Halves(
        _mm256_permute4x64_epi64(_mm256_packs_epi32(__m256i(a), __m256i(b)), 0b11'01'10'00));
  }
  static Int WidenLow(Halves v) {
    return Int(_mm256_cvtepu16_epi32(_mm256_castsi256_si128(__m256i(v))));
  }
  static Halves LoadHalves(const uint16_t* pixels) {
    return Halves(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels)));
  }
  static void StoreHalves(uint16_t* pixels, Halves v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels), __m256i(v));
  }
  static void StoreNarrowed(uint16_t* color, uint16_t* depth, Int colors, Int depths) {
    const __m256i packed = __m256i(Pack(colors, depths));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(color), _mm256_castsi256_si128(packed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(depth), _mm256_extracti128_si256(packed, 1));
  }
};
#endif

}  // namespace
}  // namespace dx7::device::vector_kernel
