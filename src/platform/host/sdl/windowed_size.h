// The size of the window that the demo's --windowed asks for. Pure, so it is tested
// without a window.
#pragma once

namespace host {

struct WindowSize {
  int width = 0;
  int height = 0;

  bool operator==(const WindowSize&) const = default;
};

// The picture's own size where the usable part of the screen (less its panels and
// docks) holds it; otherwise the largest size of the picture's shape that fits there.
WindowSize WindowedSize(int usable_width, int usable_height, int picture_width, int picture_height);

}  // namespace host
