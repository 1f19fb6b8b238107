#include "tests/support/frame_changes.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace support {

namespace {

// Rows are compared four pixels at a time; the lowest-addressed pixel of a word is in
// its low bits.
static_assert(std::endian::native == std::endian::little);
constexpr int kPixelsPerWord = 4;

uint64_t Differences(const uint16_t* a, const uint16_t* b) {
  uint64_t x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x ^ y;
}

// The pixels from the first to the last in [begin, end) in which two rows differ; an
// empty span where they do not. One pass forwards: the memory past the first difference
// is cold, and read backwards it would come more slowly still.
struct Span {
  int first = 0;
  int end = 0;
};

Span Differing(const uint16_t* row, const uint16_t* previous, int begin, int end) {
  Span span{end, begin};
  // Mostly they do not: then the library's compare, the fastest there is, says so.
  if (std::memcmp(row + begin, previous + begin, (end - begin) * sizeof(uint16_t)) == 0)
    return span;
  int x = begin;
  for (; x + kPixelsPerWord <= end; x += kPixelsPerWord) {
    if (const uint64_t d = Differences(row + x, previous + x)) {
      span.first = std::min(span.first, x + std::countr_zero(d) / 16);
      span.end = x + kPixelsPerWord - std::countl_zero(d) / 16;
    }
  }
  for (; x < end; ++x) {
    if (row[x] != previous[x]) {
      span.first = std::min(span.first, x);
      span.end = x + 1;
    }
  }
  return span;
}

}  // namespace

host::PixelRect FrameChanges::Next(const host::Frame& frame) {
  const auto width = static_cast<size_t>(frame.width);
  const auto Row = [&](int y) { return frame.pixels + y * frame.pitch; };
  const auto Previous = [&](int y) { return previous_.data() + y * width; };
  if (frame.width != width_ || frame.height != height_) {
    previous_.resize(width * frame.height);
    for (int y = 0; y < frame.height; ++y) std::copy_n(Row(y), width, Previous(y));
    width_ = frame.width;
    height_ = frame.height;
    return {0, 0, frame.width, frame.height};
  }
  int top = frame.height, bottom = 0;
  int left = frame.width, right = 0;
  for (int y = 0; y < frame.height; ++y) {
    const uint16_t* row = Row(y);
    uint16_t* previous = Previous(y);
    if (std::memcmp(row, previous, width * sizeof(uint16_t)) == 0) continue;
    top = std::min(top, y);
    bottom = y + 1;
    // Only what lies outside the columns found so far can widen them; within them the
    // row is copied whole, changed or not.
    if (right == 0) {
      const Span span = Differing(row, previous, 0, frame.width);
      left = span.first;
      right = span.end;
    } else {
      left = std::min(left, Differing(row, previous, 0, left).first);
      right = std::max(right, Differing(row, previous, right, frame.width).end);
    }
    std::copy(row + left, row + right, previous + left);
  }
  if (bottom == 0) return {};
  return {left, top, right - left, bottom - top};
}

}  // namespace support
