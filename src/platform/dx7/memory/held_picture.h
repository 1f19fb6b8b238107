// What a buffer still holds of a picture copied over all of it: every pixel, less the
// chunks written since. A frame that copies the same background over its back buffer
// each time, and draws over a small part of it, need only rewrite that part the next
// time the buffer comes round.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/dx7/memory/chunk_flags.h"

namespace dx7::memory {

class HeldPicture {
 public:
  // A row's columns [first, second) from the first pixel written to the last; empty
  // (first == second) where none was.
  using Columns = std::pair<int32_t, int32_t>;
  // The columns from the first of either run to the last; an empty run adds none.
  static Columns Hull(const Columns& a, const Columns& b) {
    if (a.first == a.second) return b;
    if (b.first == b.second) return a;
    return {std::min(a.first, b.first), std::max(a.second, b.second)};
  }

  // The memory now holds, in every one of its width x height pixels, the picture that
  // `owner` knows as `version`.
  void Hold(const void* owner, uint64_t version, int32_t width, int32_t height) {
    owner_ = owner;
    version_ = version;
    changed_.Reset(width, height, false);
    written_.assign(static_cast<size_t>(height), Columns{});
  }
  // Nothing is known of what the memory holds.
  void Forget() { owner_ = nullptr; }
  bool Holds(const void* owner, uint64_t version, int32_t width, int32_t height) const {
    return owner_ != nullptr && owner_ == owner && version_ == version &&
           changed_.width() == width && changed_.height() == height;
  }

  // Whether `other` holds the same picture as this, each but where it was written.
  bool HoldsTheSame(const HeldPicture& other) const {
    return owner_ != nullptr && other.Holds(owner_, version_, changed_.width(), changed_.height());
  }
  int32_t height() const { return changed_.height(); }
  // The pixels of row y written since the picture was held or last restored: outside
  // them the row shows the picture. Pixel by pixel where the chunks below are coarser,
  // so that a frame names its changes as closely as it was drawn.
  Columns Written(int32_t y) const { return written_[static_cast<size_t>(y)]; }

  // Columns [x_begin, x_end) of rows [y_begin, y_end) are about to be written.
  void Change(int32_t x_begin, int32_t x_end, int32_t y_begin, int32_t y_end) {
    if (owner_ == nullptr) return;
    changed_.Flag(x_begin, x_end, y_begin, y_end);
    for (int32_t y = y_begin; y < y_end; ++y) {
      Columns& row = written_[static_cast<size_t>(y)];
      row = Hull(row, {x_begin, x_end});
    }
  }

  // Calls copy(y, from, to) for every run of pixels written since the picture was
  // held, so that the caller puts the picture back there; then it is held whole again.
  template <typename Copy>
  void Restore(Copy&& copy) {
    changed_.UnflagAll(copy);
    std::fill(written_.begin(), written_.end(), Columns{});
  }

 private:
  const void* owner_ = nullptr;
  uint64_t version_ = 0;
  ChunkFlags changed_;
  std::vector<Columns> written_;  // per row
};

}  // namespace dx7::memory
