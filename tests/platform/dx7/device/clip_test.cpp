#include "platform/dx7/device/clip.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/dx7/device/raster.h"
#include "platform/dx7/device/setup.h"
#include "platform/dx7/device/viewport.h"

namespace dx7::device {
namespace {

// Small, so that a triangle reaching well past the guard band still has screen
// coordinates that setup takes, and can be drawn uncut to compare with.
constexpr Viewport kViewport{64, 48};
constexpr uint32_t kEveryPlane =
    kClipNear | kClipFar | kClipLeft | kClipRight | kClipBottom | kClipTop;

// A vertex at x/w, y/w on the screen's -1..1 scale, halfway in depth, with its own w.
ClipVertex At(float x, float y, float w = 1.0f) {
  ClipVertex v;
  v.x = x * w;
  v.y = y * w;
  v.z = 0.5f * w;
  v.w = w;
  return v;
}

using Triangle = std::array<ClipVertex, 3>;

// How many times each pixel of the viewport is covered.
std::vector<int> Coverage(const std::vector<Triangle>& triangles) {
  std::vector<int> count(kViewport.width * kViewport.height, 0);
  for (const Triangle& t : triangles) {
    ScreenVertex screen[3];
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(ToScreen(kViewport, t[i], screen[i]));
    TriangleSetup setup;
    if (!SetupTriangle(screen[0], screen[1], screen[2], Cull::kNone, kViewport, setup)) continue;
    Rasterize(setup, [&](int32_t y, int32_t x_begin, int32_t x_end) {
      for (int32_t x = x_begin; x < x_end; ++x) ++count[y * kViewport.width + x];
    });
  }
  return count;
}

// The triangles as the device draws a clipped one: the polygon as a fan from its first
// vertex.
std::vector<Triangle> Clipped(const std::vector<Triangle>& triangles) {
  std::vector<Triangle> fan;
  for (const Triangle& t : triangles) {
    ClipPolygon polygon;
    ClipTriangle(t[0], t[1], t[2], kEveryPlane, polygon);
    for (int i = 1; i + 1 < polygon.count; ++i)
      fan.push_back({polygon.vertices[0], polygon.vertices[i], polygon.vertices[i + 1]});
  }
  return fan;
}

struct ClipCase {
  std::string what;
  std::vector<Triangle> triangles;
};

void ExpectSameCoverage(const ClipCase& c) {
  const std::vector<int> uncut = Coverage(c.triangles);
  const std::vector<int> cut = Coverage(Clipped(c.triangles));
  int covered = 0;
  for (int y = 0; y < kViewport.height; ++y) {
    for (int x = 0; x < kViewport.width; ++x) {
      const int i = y * kViewport.width + x;
      ASSERT_EQ(cut[i], uncut[i]) << c.what << ": pixel " << x << "," << y;
      ASSERT_LE(cut[i], 1) << c.what << ": pixel " << x << "," << y << " covered twice";
      covered += cut[i];
    }
  }
  EXPECT_GT(covered, 0) << c.what << " must reach the viewport to show anything";
}

TEST(Clip, ATriangleInsideTheGuardBandIsLeftAsItIs) {
  const ClipCase cases[] = {
      {"over the whole viewport and beyond", {{At(-3, -2.5f), At(0.5f, 3), At(3.5f, -1)}}},
      {"with a different w at each corner",
       {{At(-2.5f, -1.5f, 0.5f), At(0.25f, 2.75f, 2), At(4, -2, 1.25f)}}},
      {"with corners on the band's planes", {{At(-8, -8), At(-8, 8), At(8, 0.3f)}}},
  };
  for (const ClipCase& c : cases) {
    ClipPolygon polygon;
    const Triangle& t = c.triangles[0];
    ClipTriangle(t[0], t[1], t[2], kEveryPlane, polygon);
    ASSERT_EQ(polygon.count, 3) << c.what;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(polygon.vertices[i].x, t[i].x) << c.what;
      EXPECT_EQ(polygon.vertices[i].y, t[i].y) << c.what;
      EXPECT_EQ(polygon.vertices[i].w, t[i].w) << c.what;
    }
    ExpectSameCoverage(c);
  }
}

TEST(Clip, ATriangleCutAtTheGuardBandCoversThePixelsItWouldUncut) {
  const ClipCase cases[] = {
      {"one corner past the right plane", {{At(-0.7f, -0.9f), At(-0.3f, 0.8f), At(19.5f, 0.2f)}}},
      {"two corners past the left and bottom planes",
       {{At(-17.25f, 0.4f), At(0.6f, -13.5f), At(0.9f, 0.85f)}}},
      {"past three planes, with perspective",
       {{At(-11, 9.5f, 0.8f), At(12.5f, 10.25f, 1.5f), At(0.2f, -9.75f, 1.1f)}}},
      {"a sliver across the viewport from far outside both sides",
       {{At(-23, -0.1f), At(21, 0.35f), At(-22, 0.05f)}}},
  };
  for (const ClipCase& c : cases) ExpectSameCoverage(c);
}

TEST(Clip, AnEdgeSharedByTwoCutTrianglesLeavesNoGapAndNoOverlap) {
  // A quad whose diagonal runs out through the band: both halves cut it at one point.
  const ClipVertex a = At(-0.85f, -0.8f), b = At(18.5f, 11.25f), c = At(0.75f, 0.9f),
                   d = At(0.6f, -14.5f);
  ExpectSameCoverage(
      {"a quad split along a diagonal that leaves the band", {{a, b, c}, {a, d, b}}});
}

}  // namespace
}  // namespace dx7::device
