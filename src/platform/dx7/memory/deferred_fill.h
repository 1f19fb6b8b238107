// A fill of a whole surface that is owed instead of written, as display hardware makes
// its clears fast: the value is remembered, and the memory gets it only where and when
// somebody needs those pixels. A frame that clears and then covers most of its target
// with a copy or leaves most of its depth buffer untouched writes those pixels once, or
// never. Each chunk of a row remembers whether it still owes the fill.
#pragma once

#include <cstdint>

#include "platform/dx7/memory/chunk_flags.h"
#include "platform/dx7/pixel_view.h"

namespace dx7::memory {

class DeferredFill {
 public:
  static constexpr int32_t kChunkPixels = ChunkFlags::kChunkPixels;

  // Owes `value` to every pixel of `view` in place of writing it; what was owed before
  // is forgotten. The other calls take the same view.
  void Owe(const PixelView& view, uint16_t value);
  // Every pixel is about to be replaced, so nothing is owed any more.
  void Forget() { owing_.Reset(0, 0, false); }
  bool owed() const { return owing_.any(); }

  // Writes what is owed to the columns [x_begin, x_end) of rows [y_begin, y_end), and
  // with them to the rest of their chunks.
  void MakeReal(const PixelView& view, int32_t x_begin, int32_t x_end, int32_t y_begin,
                int32_t y_end) {
    if (owing_.any()) MakeRealChunks(view, x_begin, x_end, y_begin, y_end);
  }
  void MakeRealAll(const PixelView& view) { MakeReal(view, 0, owing_.width(), 0, owing_.height()); }

 private:
  void MakeRealChunks(const PixelView& view, int32_t x_begin, int32_t x_end, int32_t y_begin,
                      int32_t y_end);

  uint16_t value_ = 0;
  ChunkFlags owing_;
};

}  // namespace dx7::memory
