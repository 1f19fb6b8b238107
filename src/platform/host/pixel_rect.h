// A rectangle of whole pixels: where a picture goes on the screen, or a part of a frame
// that changed.
#pragma once

namespace host {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const PixelRect&) const = default;
};

}  // namespace host
