// Triangle setup: snap to the sub-pixel grid, cull, build the three edge functions with
// their top-left bias, and the attribute planes the pixel loop steps along a span.
#pragma once

#include <cstdint>

#include "platform/dx7/device/viewport.h"

namespace dx7::device {

constexpr int kSubpixelBits = 8;
constexpr int64_t kSubpixelOne = int64_t{1} << kSubpixelBits;

// Screen coordinates stay inside +-2^15 pixels: the guard band (clip.h) puts them within
// (1 + kGuardBand) * size / 2 of the origin, so targets may be up to this size. Snapped,
// a coordinate fits 24 bits with sign, an edge delta 25, and an edge function value
// (delta x coordinate, two terms) 50: int64 holds every product below.
constexpr int32_t kMaxTargetSize = 4096;

enum class Cull { kNone, kClockwise, kCounterClockwise };

// E(X, Y) = dx * (Y - ay) - dy * (X - ax) in sub-pixel units, >= 0 inside a triangle that
// runs clockwise on screen (y down). `bias` is 0 on top and left edges and -1 on the
// others, so a pixel centre exactly on an edge belongs to one triangle only.
struct EdgeFunction {
  int64_t dx = 0, dy = 0;
  int64_t ax = 0, ay = 0;
  int64_t bias = 0;
};

// a(x, y) = at_origin + ddx * (x - origin_x) + ddy * (y - origin_y), x and y in pixels.
struct AttributePlane {
  double at_origin = 0, ddx = 0, ddy = 0;
};

struct TriangleSetup {
  EdgeFunction edges[3];
  // Rows and columns the triangle can touch, clipped to the target; half-open.
  int32_t y_begin = 0, y_end = 0;
  int32_t x_begin = 0, x_end = 0;

  double origin_x = 0, origin_y = 0;
  AttributePlane depth;  // z/w x 65535, linear in screen space
  AttributePlane one_over_w;
  AttributePlane tu_over_w, tv_over_w;
  AttributePlane diffuse_over_w[3];
  // Set when the three vertices share one diffuse colour (always so under flat
  // shading): the loop then uses `modulation` as it stands, exactly.
  bool constant_diffuse = false;
  uint32_t modulation[3] = {0, 0, 0};

  // Areas for the choice between the magnification and minification filters.
  double area_pixels = 0;
  double area_texture = 0;  // in texture-coordinate units (0..1 squared)

  double Evaluate(const AttributePlane& plane, double x, double y) const {
    return plane.at_origin + plane.ddx * (x - origin_x) + plane.ddy * (y - origin_y);
  }
};

int64_t SnapToSubpixel(float coordinate);

// False when the triangle is culled, has no area once snapped, or lies off the target.
bool SetupTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, Cull cull,
                   const Viewport& viewport, TriangleSetup& out);

}  // namespace dx7::device
