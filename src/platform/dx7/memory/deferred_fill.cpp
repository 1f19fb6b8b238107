#include "platform/dx7/memory/deferred_fill.h"

#include <algorithm>

#include "platform/dx7/memory/bulk_store.h"

namespace dx7::memory {
namespace {

// Pixels about to be filled, gathered while the next run carries on where the last one
// ended, so that whole rows without gaps between them become one long run.
class RunWriter {
 public:
  explicit RunWriter(uint16_t value) : value_(value) {}
  ~RunWriter() { Flush(); }

  void Add(uint16_t* begin, uint16_t* end) {
    if (begin != end_) {
      Flush();
      begin_ = begin;
    }
    end_ = end;
  }

 private:
  void Flush() {
    if (begin_ != end_) FillPixels(begin_, static_cast<size_t>(end_ - begin_), value_);
  }

  uint16_t value_;
  uint16_t* begin_ = nullptr;
  uint16_t* end_ = nullptr;
};

}  // namespace

void DeferredFill::Owe(const PixelView& view, uint16_t value) {
  width_ = view.width;
  height_ = view.height;
  chunks_per_row_ = static_cast<size_t>((width_ + kChunkPixels - 1) / kChunkPixels);
  owing_.assign(chunks_per_row_ * static_cast<size_t>(height_), 1);
  owing_chunks_ = owing_.size();
  value_ = value;
  owed_ = owing_chunks_ != 0;
}

void DeferredFill::MakeRealChunks(const PixelView& view, int32_t x_begin, int32_t x_end,
                                  int32_t y_begin, int32_t y_end) {
  const auto first = static_cast<size_t>(x_begin / kChunkPixels);
  const auto last = static_cast<size_t>((x_end + kChunkPixels - 1) / kChunkPixels);
  RunWriter runs(value_);
  for (int32_t y = y_begin; y < y_end; ++y) {
    uint8_t* const row = owing_.data() + static_cast<size_t>(y) * chunks_per_row_;
    for (uint8_t* chunk = std::find(row + first, row + last, 1); chunk != row + last;) {
      uint8_t* const paid = std::find(chunk, row + last, 0);
      std::fill(chunk, paid, 0);
      owing_chunks_ -= static_cast<size_t>(paid - chunk);
      const auto run_begin = static_cast<int32_t>(chunk - row) * kChunkPixels;
      const int32_t run_end = std::min(static_cast<int32_t>(paid - row) * kChunkPixels, width_);
      runs.Add(view.row(y) + run_begin, view.row(y) + run_end);
      chunk = std::find(paid, row + last, 1);
    }
  }
  if (owing_chunks_ == 0) owed_ = false;
}

}  // namespace dx7::memory
