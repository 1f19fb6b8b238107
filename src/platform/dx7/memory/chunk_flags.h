// A flag per chunk of a surface's rows, and the runs of flagged chunks a rectangle
// touches: the bookkeeping under DeferredFill and HeldPicture, which remember per chunk
// what the memory still owes or no longer holds.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dx7::memory {

class ChunkFlags {
 public:
  // Pixels along a row that share a flag: few enough that a span pays for little it
  // does not touch, many enough that the flags stay small beside the pixels.
  static constexpr int32_t kChunkPixels = 64;

  // Every chunk of a width x height surface flagged, or none.
  void Reset(int32_t width, int32_t height, bool flagged) {
    width_ = width;
    height_ = height;
    chunks_per_row_ = static_cast<size_t>((width + kChunkPixels - 1) / kChunkPixels);
    flags_.assign(chunks_per_row_ * static_cast<size_t>(height), flagged ? 1 : 0);
    flagged_ = flagged ? flags_.size() : 0;
  }
  bool any() const { return flagged_ != 0; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }

  // Flags the chunks that columns [x_begin, x_end) of rows [y_begin, y_end) touch.
  void Flag(int32_t x_begin, int32_t x_end, int32_t y_begin, int32_t y_end) {
    for (int32_t y = y_begin; y < y_end; ++y) {
      uint8_t* const row = Row(y);
      for (size_t c = First(x_begin); c < Last(x_end); ++c) {
        flagged_ += 1 - row[c];
        row[c] = 1;
      }
    }
  }

  // Unflags the flagged chunks that columns [x_begin, x_end) of rows [y_begin, y_end)
  // touch, calling run(y, from, to) for each run of them, in pixels inside the width.
  template <typename Run>
  void Unflag(int32_t x_begin, int32_t x_end, int32_t y_begin, int32_t y_end, Run&& run) {
    for (int32_t y = y_begin; y < y_end && flagged_ != 0; ++y) {
      uint8_t* const row = Row(y);
      uint8_t* const last = row + Last(x_end);
      for (uint8_t* chunk = std::find(row + First(x_begin), last, 1); chunk != last;) {
        uint8_t* const done = std::find(chunk, last, 0);
        std::fill(chunk, done, 0);
        flagged_ -= static_cast<size_t>(done - chunk);
        run(y, static_cast<int32_t>(chunk - row) * kChunkPixels,
            std::min(static_cast<int32_t>(done - row) * kChunkPixels, width_));
        chunk = std::find(done, last, 1);
      }
    }
  }
  template <typename Run>
  void UnflagAll(Run&& run) {
    Unflag(0, width_, 0, height_, run);
  }

 private:
  uint8_t* Row(int32_t y) { return flags_.data() + static_cast<size_t>(y) * chunks_per_row_; }
  static size_t First(int32_t x) { return static_cast<size_t>(x / kChunkPixels); }
  static size_t Last(int32_t x) {
    return static_cast<size_t>((x + kChunkPixels - 1) / kChunkPixels);
  }

  int32_t width_ = 0, height_ = 0;
  size_t chunks_per_row_ = 0;
  size_t flagged_ = 0;
  std::vector<uint8_t> flags_;  // per chunk, rows top to bottom
};

}  // namespace dx7::memory
