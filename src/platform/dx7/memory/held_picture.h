// What a buffer still holds of a picture copied over all of it: every pixel, less the
// chunks written since. A frame that copies the same background over its back buffer
// each time, and draws over a small part of it, need only rewrite that part the next
// time the buffer comes round.
#pragma once

#include <cstdint>

#include "platform/dx7/memory/chunk_flags.h"

namespace dx7::memory {

class HeldPicture {
 public:
  // The memory now holds, in every one of its width x height pixels, the picture that
  // `owner` knows as `version`.
  void Hold(const void* owner, uint64_t version, int32_t width, int32_t height) {
    owner_ = owner;
    version_ = version;
    changed_.Reset(width, height, false);
  }
  // Nothing is known of what the memory holds.
  void Forget() { owner_ = nullptr; }
  bool Holds(const void* owner, uint64_t version, int32_t width, int32_t height) const {
    return owner_ != nullptr && owner_ == owner && version_ == version &&
           changed_.width() == width && changed_.height() == height;
  }

  // Columns [x_begin, x_end) of rows [y_begin, y_end) are about to be written.
  void Change(int32_t x_begin, int32_t x_end, int32_t y_begin, int32_t y_end) {
    if (owner_ != nullptr) changed_.Flag(x_begin, x_end, y_begin, y_end);
  }

  // Calls copy(y, from, to) for every run of pixels written since the picture was
  // held, so that the caller puts the picture back there; then it is held whole again.
  template <typename Copy>
  void Restore(Copy&& copy) {
    changed_.UnflagAll(copy);
  }

 private:
  const void* owner_ = nullptr;
  uint64_t version_ = 0;
  ChunkFlags changed_;
};

}  // namespace dx7::memory
