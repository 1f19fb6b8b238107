/*
 * Divides a clip-space vertex by w and scales it to the viewport's pixels.
 */
#include "platform/dx7/device/viewport.h"

namespace dx7::device {

bool ToScreen(const Viewport& viewport, const ClipVertex& v, ScreenVertex& out) {
  // Written as a negation so that a NaN w is refused as well; out is then left untouched.
  if (!(v.w > 0.0f)) return false;
  const float half_width = static_cast<float>(viewport.width) * 0.5f;
  const float half_height = static_cast<float>(viewport.height) * 0.5f;
  out.x = (v.x / v.w + 1.0f) * half_width;
  out.y = (1.0f - v.y / v.w) * half_height;
  out.z = v.z / v.w;
  out.one_over_w = 1.0f / v.w;
  out.tu = v.tu;
  out.tv = v.tv;
  for (int c = 0; c < 3; ++c) out.diffuse[c] = v.diffuse[c];
  return true;
}

}  // namespace dx7::device
