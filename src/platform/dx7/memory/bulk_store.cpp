#include "platform/dx7/memory/bulk_store.h"

#include <algorithm>
#include <cstring>

#include "platform/dx7/processor.h"
#if QUAVLIN_X86_64
#include <emmintrin.h>
#endif

namespace dx7::memory {
namespace {

// Through the cache: the C library's memset where both bytes of the value agree (black,
// the farthest depth), else wide stores.
QUAVLIN_ALSO_FOR_AVX2(void, CachedFill, (uint16_t* begin, size_t count, uint16_t value),
                      (begin, count, value)) {
  if ((value >> 8) == (value & 255))
    std::memset(begin, value & 255, count * sizeof value);
  else
    std::fill_n(begin, count, value);
}

// Stores that skip the cache are x86-64's; elsewhere every run goes through it.
#if QUAVLIN_X86_64
constexpr size_t kVectorPixels = sizeof(__m128i) / sizeof(uint16_t);
// Four vectors fill one cache line, so each line leaves the write-combining buffer whole.
constexpr size_t kLinePixels = 4 * kVectorPixels;

bool Streams(size_t count) { return count * sizeof(uint16_t) >= kStreamingBytes; }

// Streaming stores must be aligned; pixels before the first 16-byte boundary are written
// one by one. Pixel memory is 2-aligned, so the boundary lies a whole number of pixels on.
size_t PixelsBeforeAlignment(const uint16_t* p, size_t count) {
  const size_t past = (reinterpret_cast<uintptr_t>(p) % sizeof(__m128i)) / sizeof(uint16_t);
  return std::min(count, past == 0 ? 0 : kVectorPixels - past);
}

void StreamingFill(uint16_t* begin, size_t count, uint16_t value) {
  const size_t head = PixelsBeforeAlignment(begin, count);
  std::fill_n(begin, head, value);
  uint16_t* p = begin + head;
  size_t left = count - head;
  const __m128i v = _mm_set1_epi16(static_cast<short>(value));
  for (; left >= kLinePixels; left -= kLinePixels, p += kLinePixels)
    for (size_t i = 0; i < kLinePixels; i += kVectorPixels)
      _mm_stream_si128(reinterpret_cast<__m128i*>(p + i), v);
  for (; left >= kVectorPixels; left -= kVectorPixels, p += kVectorPixels)
    _mm_stream_si128(reinterpret_cast<__m128i*>(p), v);
  std::fill_n(p, left, value);
  // Streaming stores are weakly ordered: the fence puts them before anything written after.
  _mm_sfence();
}

void StreamingCopy(const uint16_t* from, size_t count, uint16_t* to) {
  const size_t head = PixelsBeforeAlignment(to, count);
  std::copy_n(from, head, to);
  const uint16_t* source = from + head;
  uint16_t* p = to + head;
  size_t left = count - head;
  auto copy_vector = [&](size_t i) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(p + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)));
  };
  for (; left >= kLinePixels; left -= kLinePixels, p += kLinePixels, source += kLinePixels)
    for (size_t i = 0; i < kLinePixels; i += kVectorPixels) copy_vector(i);
  for (; left >= kVectorPixels; left -= kVectorPixels, p += kVectorPixels, source += kVectorPixels)
    copy_vector(0);
  std::copy_n(source, left, p);
  _mm_sfence();
}
#endif

}  // namespace

void FillPixels(uint16_t* begin, size_t count, uint16_t value) {
#if QUAVLIN_X86_64
  if (Streams(count)) return StreamingFill(begin, count, value);
#endif
  CachedFill(begin, count, value);
}

void CopyPixels(const uint16_t* from, size_t count, uint16_t* to) {
#if QUAVLIN_X86_64
  if (Streams(count)) return StreamingCopy(from, count, to);
#endif
  std::copy_n(from, count, to);
}

}  // namespace dx7::memory
