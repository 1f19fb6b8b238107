// The one place clip space becomes screen space: the viewport covering the whole render
// target, x and y from -1..1 onto 0..width and height..0, depth z/w in 0..1.
#pragma once

#include <cstdint>

#include "platform/dx7/device/transform.h"

namespace dx7::device {

// Screen position with pixel centres at whole coordinates; attributes not yet divided
// by w (setup does that against one_over_w).
struct ScreenVertex {
  float x = 0, y = 0, z = 0;
  float one_over_w = 0;
  float tu = 0, tv = 0;
  float diffuse[3] = {0, 0, 0};
};

struct Viewport {
  int32_t width = 0;
  int32_t height = 0;
};

// False when w is not positive (only a degenerate projection gets there after the
// near plane).
bool ToScreen(const Viewport& viewport, const ClipVertex& v, ScreenVertex& out);

}  // namespace dx7::device
