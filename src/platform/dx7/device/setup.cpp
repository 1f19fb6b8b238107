/*
 * Turns three screen vertices into the integer edge functions, pixel bounds and attribute planes
 * of one triangle. Positions are snapped first, and culling, bounds, edges and planes all work
 * from the snapped values. Two vertices may be swapped to make the winding clockwise, so edges and
 * planes are built after that. A false return can leave the output partly written.
 */
#include "platform/dx7/device/setup.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/dx7/device/formats.h"
#include "platform/dx7/device/integer_division.h"

namespace dx7::device {
namespace {

struct SnappedVertex {
  int64_t x, y;
  const ScreenVertex* source;
};

// The top-left rule for a clockwise triangle on a y-down screen: a left edge runs up,
// a top edge runs exactly horizontally to the right.
bool IsTopLeft(int64_t dx, int64_t dy) { return dy < 0 || (dy == 0 && dx > 0); }

EdgeFunction MakeEdge(const SnappedVertex& from, const SnappedVertex& to) {
  EdgeFunction edge;
  edge.dx = to.x - from.x;
  edge.dy = to.y - from.y;
  edge.ax = from.x;
  edge.ay = from.y;
  // Edge values are integers, so adding -1 turns a test for >= 0 into one for > 0: a centre at
  // exactly 0 passes on a top or left edge and fails on the others.
  edge.bias = IsTopLeft(edge.dx, edge.dy) ? 0 : -1;
  return edge;
}

}  // namespace

int64_t SnapToSubpixel(float coordinate) {
  // Rounds half away from zero, as llround does, without its library call: a float times
  // 2^8 has at most 32 significant bits, so adding one half is exact in double.
  const double scaled = static_cast<double>(coordinate) * static_cast<double>(kSubpixelOne);
  // The cast truncates toward zero, so negatives are mirrored first: a scaled -2.5 becomes 3.0,
  // then -3.
  return scaled >= 0 ? static_cast<int64_t>(scaled + 0.5) : -static_cast<int64_t>(0.5 - scaled);
}

bool SetupTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, Cull cull,
                   const Viewport& viewport, TriangleSetup& out) {
  SnappedVertex v[3] = {{SnapToSubpixel(a.x), SnapToSubpixel(a.y), &a},
                        {SnapToSubpixel(b.x), SnapToSubpixel(b.y), &b},
                        {SnapToSubpixel(c.x), SnapToSubpixel(c.y), &c}};
  // Positive: clockwise as the viewer sees it (y runs down the screen).
  const int64_t area =
      (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x);
  if (area == 0) return false;
  if (cull == Cull::kClockwise && area > 0) return false;
  if (cull == Cull::kCounterClockwise && area < 0) return false;
  // The inside test needs a clockwise triangle. Each vertex carries its source pointer, so its
  // attributes move with its position.
  if (area < 0) std::swap(v[1], v[2]);

  const int64_t min_x = std::min({v[0].x, v[1].x, v[2].x});
  const int64_t max_x = std::max({v[0].x, v[1].x, v[2].x});
  const int64_t min_y = std::min({v[0].y, v[1].y, v[2].y});
  const int64_t max_y = std::max({v[0].y, v[1].y, v[2].y});
  // Centres lie at whole coordinates, multiples of 256 here. From 300 to 700 the bounds are 2 and
  // 3, so column 2 alone; from 300 to 400 they are 2 and 2, which is empty and returns false
  // below.
  out.x_begin = static_cast<int32_t>(std::max<int64_t>(0, CeilDiv(min_x, kSubpixelOne)));
  out.x_end =
      static_cast<int32_t>(std::min<int64_t>(viewport.width, FloorDiv(max_x, kSubpixelOne) + 1));
  out.y_begin = static_cast<int32_t>(std::max<int64_t>(0, CeilDiv(min_y, kSubpixelOne)));
  out.y_end =
      static_cast<int32_t>(std::min<int64_t>(viewport.height, FloorDiv(max_y, kSubpixelOne) + 1));
  if (out.x_begin >= out.x_end || out.y_begin >= out.y_end) return false;

  for (int i = 0; i < 3; ++i) out.edges[i] = MakeEdge(v[i], v[(i + 1) % 3]);

  // Planes through the snapped positions, so attributes agree with coverage.
  constexpr double kPixelsPerUnit = 1.0 / static_cast<double>(kSubpixelOne);
  out.origin_x = static_cast<double>(v[0].x) * kPixelsPerUnit;
  out.origin_y = static_cast<double>(v[0].y) * kPixelsPerUnit;
  const double ex1 = static_cast<double>(v[1].x - v[0].x) * kPixelsPerUnit;
  const double ey1 = static_cast<double>(v[1].y - v[0].y) * kPixelsPerUnit;
  const double ex2 = static_cast<double>(v[2].x - v[0].x) * kPixelsPerUnit;
  const double ey2 = static_cast<double>(v[2].y - v[0].y) * kPixelsPerUnit;
  out.area_pixels = ex1 * ey2 - ex2 * ey1;
  const double inverse_area = 1.0 / out.area_pixels;
  // Solves d1 = ddx * ex1 + ddy * ey1, and the same for d2, by Cramer's rule. The constant is the
  // value at v[0], which is also the origin.
  auto plane = [&](auto value_of) {
    const double a0 = value_of(*v[0].source);
    const double d1 = value_of(*v[1].source) - a0;
    const double d2 = value_of(*v[2].source) - a0;
    return AttributePlane{a0, (d1 * ey2 - d2 * ey1) * inverse_area,
                          (d2 * ex1 - d1 * ex2) * inverse_area};
  };
  out.depth = plane([](const ScreenVertex& s) { return double{s.z} * kDepthScale; });
  out.one_over_w = plane([](const ScreenVertex& s) { return double{s.one_over_w}; });
  // Texture coordinates are not linear on screen, but divided by w they are; the pixel loop
  // recovers them using the interpolated 1/w.
  out.tu_over_w = plane([](const ScreenVertex& s) { return double{s.tu} * s.one_over_w; });
  out.tv_over_w = plane([](const ScreenVertex& s) { return double{s.tv} * s.one_over_w; });

  out.constant_diffuse = true;
  for (int ch = 0; ch < 3; ++ch) {
    out.diffuse_over_w[ch] =
        plane([ch](const ScreenVertex& s) { return double{s.diffuse[ch]} * s.one_over_w; });
    const float d = v[0].source->diffuse[ch];
    out.constant_diffuse &= d == v[1].source->diffuse[ch] && d == v[2].source->diffuse[ch];
    // Clamped before the cast, so a negative value gives 0. It comes from the first vertex alone
    // and stands for the triangle only when constant_diffuse holds.
    out.modulation[ch] = static_cast<uint32_t>(std::clamp(d + 0.5f, 0.0f, float{kModulationOne}));
  }

  const double du1 = double{v[1].source->tu} - v[0].source->tu;
  const double dv1 = double{v[1].source->tv} - v[0].source->tv;
  const double du2 = double{v[2].source->tu} - v[0].source->tu;
  const double dv2 = double{v[2].source->tv} - v[0].source->tv;
  // Twice the triangle's area, as area_pixels is, so the two compare directly. The absolute value
  // covers mirrored mappings.
  out.area_texture = std::fabs(du1 * dv2 - du2 * dv1);
  return true;
}

}  // namespace dx7::device
