#include "platform/dx7/memory/deferred_fill.h"

#include <algorithm>

#include "platform/dx7/memory/bulk_store.h"

namespace dx7::memory {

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
  if (first == 0 && last == chunks_per_row_) {
    WriteRuns(view, y_begin * chunks_per_row_, y_end * chunks_per_row_);
  } else {
    for (auto y = static_cast<size_t>(y_begin); y < static_cast<size_t>(y_end); ++y)
      WriteRuns(view, y * chunks_per_row_ + first, y * chunks_per_row_ + last);
  }
  if (owing_chunks_ == 0) owed_ = false;
}

void DeferredFill::WriteRuns(const PixelView& view, size_t first, size_t last) {
  // Where rows follow each other without a gap, a run goes on into the next row.
  const bool rows_adjoin = view.pitch == width_;
  uint8_t* const owing = owing_.data();
  for (size_t chunk = first;;) {
    chunk = static_cast<size_t>(std::find(owing + chunk, owing + last, 1) - owing);
    if (chunk == last) return;
    const size_t row_end = (chunk / chunks_per_row_ + 1) * chunks_per_row_;
    const size_t limit = rows_adjoin ? last : std::min(last, row_end);
    const auto end = static_cast<size_t>(std::find(owing + chunk, owing + limit, 0) - owing);
    std::fill(owing + chunk, owing + end, 0);
    owing_chunks_ -= end - chunk;
    uint16_t* const start = ChunkStart(view, chunk);
    FillPixels(start, static_cast<size_t>(ChunkEnd(view, end - 1) - start), value_);
    chunk = end;
  }
}

uint16_t* DeferredFill::ChunkStart(const PixelView& view, size_t chunk) const {
  const auto y = static_cast<int32_t>(chunk / chunks_per_row_);
  return view.row(y) + static_cast<std::ptrdiff_t>(chunk % chunks_per_row_) * kChunkPixels;
}

uint16_t* DeferredFill::ChunkEnd(const PixelView& view, size_t chunk) const {
  const auto y = static_cast<int32_t>(chunk / chunks_per_row_);
  const auto x_end = static_cast<int32_t>(chunk % chunks_per_row_ + 1) * kChunkPixels;
  return view.row(y) + std::min(x_end, width_);
}

}  // namespace dx7::memory
