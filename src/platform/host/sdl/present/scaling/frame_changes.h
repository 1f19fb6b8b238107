// Which part of a frame differs from the frame before it. The program redraws its whole
// picture every frame, yet only the cube's old and new place change (a fifth of the
// picture or less): the window's presenter scales and hands over just that part.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/letterbox.h"

namespace host {

class FrameChanges {
 public:
  // The smallest rectangle of `frame` outside which every pixel equals the previous
  // frame's: the whole frame the first time, after Forget() or when the size changes;
  // empty where nothing changed. Remembers `frame` for the next call.
  PixelRect Next(const Frame& frame);
  // The next frame counts as new throughout.
  void Forget() { width_ = height_ = 0; }

 private:
  std::vector<uint16_t> previous_;  // rows packed
  int width_ = 0;
  int height_ = 0;
};

}  // namespace host
