#include "platform/dx7/memory/deferred_fill.h"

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
  owing_.Reset(view.width, view.height, true);
  value_ = value;
}

void DeferredFill::MakeRealChunks(const PixelView& view, int32_t x_begin, int32_t x_end,
                                  int32_t y_begin, int32_t y_end) {
  RunWriter runs(value_);
  owing_.Unflag(x_begin, x_end, y_begin, y_end, [&](int32_t y, int32_t from, int32_t to) {
    runs.Add(view.row(y) + from, view.row(y) + to);
  });
}

}  // namespace dx7::memory
