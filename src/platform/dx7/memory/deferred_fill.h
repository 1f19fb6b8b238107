// A fill of a whole surface that is owed instead of written, as display hardware makes
// its clears fast: the value is remembered, and the memory gets it only where and when
// somebody needs those pixels. A frame that clears and then covers most of its target
// with a copy or leaves most of its depth buffer untouched writes those pixels once, or
// never. Each row is cut into chunks that remember whether they still owe the fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/dx7/software_surface.h"

namespace dx7::memory {

class DeferredFill {
 public:
  // Pixels along a row made real together: few enough that a span pays for little it
  // does not touch, many enough that the flags stay small beside the pixels.
  static constexpr int32_t kChunkPixels = 64;

  // Owes `value` to every pixel of `view` in place of writing it; what was owed before
  // is forgotten. The other calls take the same view.
  void Owe(const PixelView& view, uint16_t value);
  // Every pixel is about to be replaced, so nothing is owed any more.
  void Forget() { owed_ = false; }
  bool owed() const { return owed_; }

  // Writes what is owed to the columns [x_begin, x_end) of rows [y_begin, y_end), and
  // with them to the rest of their chunks.
  void MakeReal(const PixelView& view, int32_t x_begin, int32_t x_end, int32_t y_begin,
                int32_t y_end) {
    if (owed_) MakeRealChunks(view, x_begin, x_end, y_begin, y_end);
  }
  void MakeRealRow(const PixelView& view, int32_t y, int32_t x_begin, int32_t x_end) {
    MakeReal(view, x_begin, x_end, y, y + 1);
  }
  void MakeRealAll(const PixelView& view) { MakeReal(view, 0, width_, 0, height_); }

 private:
  void MakeRealChunks(const PixelView& view, int32_t x_begin, int32_t x_end, int32_t y_begin,
                      int32_t y_end);

  bool owed_ = false;
  uint16_t value_ = 0;
  int32_t width_ = 0, height_ = 0;
  size_t chunks_per_row_ = 0;
  size_t owing_chunks_ = 0;
  std::vector<uint8_t> owing_;  // per chunk, rows top to bottom
};

}  // namespace dx7::memory
