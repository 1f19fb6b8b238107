// The memory of one surface, and the only way to its pixels. Beside the pixels it keeps
// three things true that every reader and writer would otherwise have to keep true by
// hand:
//  - a fill of the whole memory may be owed instead of written (deferred_fill.h), so
//    every pixel is paid for before anybody reads or writes it;
//  - the memory may hold a picture copied over all of it (held_picture.h), so every
//    pixel written is marked as no longer holding it;
//  - its version moves on whenever a pixel may change, so that a copy made of the
//    pixels may be kept while the version stays the same.
// Readers take Read(); writers take Write(), WriteSpan(), Fill() or CopyPicture(). Each
// call does everything its access owes, and pixels to write are only handed out once
// they are paid for and marked, so no caller can leave a step out.
//
// One store outside what was handed out is allowed, and it is what lets the vector
// kernel store whole vectors past a span's end: a writer may store, at pixels of a row
// that WriteSpan gave it, the values it read there in the same go. Such a store changes
// no pixel, so it owes nothing: a pixel whose fill is still owed keeps its old value
// until the fill is paid, and a pixel of a held picture keeps the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/dx7/memory/deferred_fill.h"
#include "platform/dx7/memory/held_picture.h"
#include "platform/dx7/pixel_view.h"
#include "platform/dx7/records.h"

namespace dx7::memory {

class SurfaceMemory {
 public:
  // width x height pixels, all 0: black, or depth 0.
  SurfaceMemory(int32_t width, int32_t height);
  // A copy would give the same versions as the original.
  SurfaceMemory(const SurfaceMemory&) = delete;
  SurfaceMemory& operator=(const SurfaceMemory&) = delete;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  // A number that changes whenever the pixels may have changed since it was last given,
  // and that no other memory ever gives: a copy made of the pixels when the number was
  // v still shows them as they are while the number is v, whichever surface shows them.
  uint64_t Version();

  // Whether part of a whole fill is still owed, which a test can see no other way.
  bool OwesFill() const { return fill_.owed(); }

  // Every pixel, to read.
  ConstPixelView Read();
  // The picture copied over the whole memory that it still holds but where written
  // since, as far as it is known: where a frame shown from it may differ from another
  // (changed_bands.h).
  const HeldPicture& Held() const { return held_; }

  // The pixels of `rect`, which lies inside the memory, to write; the view is of the
  // rectangle only.
  PixelView Write(const RECT& rect);

  // Row y, to write its pixels [x_begin, x_end), and past them only as the rule above
  // allows: the row's first pixel.
  uint16_t* WriteSpan(int32_t y, int32_t x_begin, int32_t x_end) {
    Touch(x_begin, x_end, y, y + 1);
    return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
  }

  // Every pixel of `rect`, which lies inside the memory, gets `value`; over the whole
  // memory that is only owed.
  void Fill(const RECT& rect, uint16_t value);

  // `picture`, rows packed at the size of `rect` (inside the memory), goes into `rect`.
  // It is the picture that `owner` knows as `picture_version`: copied over the whole
  // memory, the memory holds it afterwards, and where the memory held it already only
  // the pixels written since are copied again.
  void CopyPicture(const RECT& rect, const uint16_t* picture, const void* owner,
                   uint64_t picture_version);

 private:
  PixelView View() { return {pixels_.data(), width_, height_, width_}; }
  bool IsWhole(const RECT& rect) const {
    return rect.left == 0 && rect.top == 0 && rect.right == width_ && rect.bottom == height_;
  }
  // Columns [x_begin, x_end) of rows [y_begin, y_end) are about to be written. Paying
  // is out of line: a span pays only where a fill is owed, and otherwise costs a test.
  void Touch(int32_t x_begin, int32_t x_end, int32_t y_begin, int32_t y_end) {
    if (fill_.owed()) Pay(x_begin, x_end, y_begin, y_end);
    held_.Change(x_begin, x_end, y_begin, y_end);
    written_ = true;
  }
  void Pay(int32_t x_begin, int32_t x_end, int32_t y_begin, int32_t y_end);

  int32_t width_, height_;
  std::vector<uint16_t> pixels_;
  DeferredFill fill_;
  HeldPicture held_;
  uint64_t version_;
  bool written_ = false;  // since version_ was given
};

}  // namespace dx7::memory
