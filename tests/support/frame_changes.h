// Which part of a frame differs from the frame before it, found by comparing their
// pixels: the oracle that the changes the display tells its host are held to, which
// must cover every pixel this finds changed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/host.h"

namespace support {

class FrameChanges {
 public:
  // The smallest rectangle of `frame` outside which every pixel equals the previous
  // frame's: the whole frame the first time, after Forget() or when the size changes;
  // empty where nothing changed. Remembers `frame` for the next call.
  host::PixelRect Next(const host::Frame& frame);
  // The next frame counts as new throughout.
  void Forget() { width_ = height_ = 0; }

 private:
  std::vector<uint16_t> previous_;  // rows packed
  int width_ = 0;
  int height_ = 0;
};

}  // namespace support
