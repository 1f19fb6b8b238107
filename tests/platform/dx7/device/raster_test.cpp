#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "platform/dx7/device/raster.h"
#include "platform/dx7/device/setup.h"

namespace dx7::device {
namespace {

constexpr Viewport kViewport{64, 48};

struct Point {
  float x, y;
};
using Triangle = std::array<Point, 3>;

ScreenVertex At(Point p) {
  ScreenVertex v;
  v.x = p.x;
  v.y = p.y;
  v.one_over_w = 1.0f;
  return v;
}

// How many times each pixel is covered, counted at the rasteriser's output.
std::vector<int> Coverage(const std::vector<Triangle>& triangles, Cull cull = Cull::kNone) {
  std::vector<int> count(kViewport.width * kViewport.height, 0);
  for (const Triangle& t : triangles) {
    TriangleSetup setup;
    if (!SetupTriangle(At(t[0]), At(t[1]), At(t[2]), cull, kViewport, setup)) continue;
    Rasterize(setup, [&](int32_t y, int32_t x_begin, int32_t x_end) {
      for (int32_t x = x_begin; x < x_end; ++x) ++count[y * kViewport.width + x];
    });
  }
  return count;
}

// Checks a convex polygon tiled by `triangles`: every pixel centre strictly inside it is
// covered exactly once, every one strictly outside never, and none twice. Inside and
// outside are decided exactly on the snapped corners.
void ExpectTiledOnce(const std::vector<Point>& polygon, const std::vector<Triangle>& triangles) {
  const std::vector<int> count = Coverage(triangles);
  int inside_pixels = 0;
  for (int32_t y = 0; y < kViewport.height; ++y) {
    for (int32_t x = 0; x < kViewport.width; ++x) {
      int sign_sum = 0, zero = 0;
      for (size_t i = 0; i < polygon.size(); ++i) {
        const Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        const int64_t ax = SnapToSubpixel(a.x), ay = SnapToSubpixel(a.y);
        const int64_t bx = SnapToSubpixel(b.x), by = SnapToSubpixel(b.y);
        const int64_t e = (bx - ax) * (y * kSubpixelOne - ay) - (by - ay) * (x * kSubpixelOne - ax);
        sign_sum += e > 0 ? 1 : e < 0 ? -1 : 0;
        zero += e == 0;
      }
      const int c = count[y * kViewport.width + x];
      ASSERT_LE(c, 1) << "pixel " << x << "," << y << " covered twice";
      const int n = static_cast<int>(polygon.size());
      if (zero == 0 && std::abs(sign_sum) == n) {
        ++inside_pixels;
        ASSERT_EQ(c, 1) << "crack at " << x << "," << y;
      } else if (zero == 0) {
        ASSERT_EQ(c, 0) << "outside pixel " << x << "," << y << " covered";
      }
    }
  }
  EXPECT_GT(inside_pixels, 0);
}

TEST(Raster, TwoTrianglesSharingAnEdgeCoverTheirUnionOnce) {
  const std::vector<std::array<Point, 4>> quads = {
      {{{4, 4}, {40, 4}, {40, 30}, {4, 30}}},                              // on centres
      {{{3.3f, 5.1f}, {41.7f, 2.9f}, {37.2f, 44.6f}, {6.05f, 28.3f}}},     // general
      {{{10.5f, 10.5f}, {30.5f, 10.5f}, {30.5f, 20.5f}, {10.5f, 20.5f}}},  // half pixels
      {{{0.01f, 0.01f}, {63.99f, 1.0f}, {62.0f, 47.99f}, {1.0f, 46.0f}}},  // near the border
      {{{20, 2}, {21.0039f, 40}, {20.0039f, 46}, {19, 8}}},                // thin, steep
  };
  for (size_t q = 0; q < quads.size(); ++q) {
    SCOPED_TRACE(q);
    const auto& p = quads[q];
    ExpectTiledOnce({p.begin(), p.end()}, {{p[0], p[1], p[2]}, {p[0], p[2], p[3]}});
    ExpectTiledOnce({p.begin(), p.end()}, {{p[0], p[1], p[3]}, {p[1], p[2], p[3]}});
  }
}

TEST(Raster, AFanAroundOnePointCoversItsPolygonOnce) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> jitter(-0.5f, 0.5f);
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(testing::Message() << "trial " << trial << " seed 3");
    const Point centre{32.0f + jitter(random), 24.0f + jitter(random)};
    const int sides = 5 + trial % 9;
    std::vector<Point> polygon;
    for (int i = 0; i < sides; ++i) {
      const double angle = 2 * 3.14159265358979 * i / sides;
      polygon.push_back({static_cast<float>(centre.x + 20 * std::cos(angle)),
                         static_cast<float>(centre.y + 20 * std::sin(angle))});
    }
    std::vector<Triangle> fan;
    for (int i = 0; i < sides; ++i) fan.push_back({centre, polygon[i], polygon[(i + 1) % sides]});
    ExpectTiledOnce(polygon, fan);
  }
}

TEST(Raster, AJitteredMeshCoversItsRectangleOnce) {
  // A 9 x 7 grid over a rectangle, inner points moved by up to a third of a cell, each
  // cell split along alternating diagonals: many shared edges at arbitrary slopes.
  constexpr int kColumns = 8, kRows = 6;
  const Point corner{2.25f, 1.75f};
  const float cell_x = 7.5f, cell_y = 7.375f;
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> jitter(-0.33f, 0.33f);
    Point grid[kRows + 1][kColumns + 1];
    for (int j = 0; j <= kRows; ++j)
      for (int i = 0; i <= kColumns; ++i) {
        const bool border = i == 0 || j == 0 || i == kColumns || j == kRows;
        grid[j][i] = {corner.x + cell_x * (i + (border ? 0 : jitter(random))),
                      corner.y + cell_y * (j + (border ? 0 : jitter(random)))};
      }
    std::vector<Triangle> mesh;
    for (int j = 0; j < kRows; ++j)
      for (int i = 0; i < kColumns; ++i) {
        const Point a = grid[j][i], b = grid[j][i + 1], c = grid[j + 1][i + 1], d = grid[j + 1][i];
        if ((i + j) % 2 == 0) {
          mesh.push_back({a, b, c});
          mesh.push_back({a, c, d});
        } else {
          mesh.push_back({a, b, d});
          mesh.push_back({b, c, d});
        }
      }
    const Point far{corner.x + cell_x * kColumns, corner.y + cell_y * kRows};
    ExpectTiledOnce({corner, {far.x, corner.y}, far, {corner.x, far.y}}, mesh);
  }
}

int CountCovered(const std::vector<int>& count) {
  int covered = 0;
  for (int c : count) covered += c;
  return covered;
}

bool CoversExactly(const std::vector<int>& count, int x0, int y0, int x1, int y1) {
  for (int32_t y = 0; y < kViewport.height; ++y)
    for (int32_t x = 0; x < kViewport.width; ++x)
      if (count[y * kViewport.width + x] != (x >= x0 && x < x1 && y >= y0 && y < y1 ? 1 : 0))
        return false;
  return true;
}

TEST(Raster, TopLeftRuleOnEdgesThroughPixelCentres) {
  // A rectangle with corners on pixel centres takes its left column and top row, not its
  // right column or bottom row, whichever diagonal splits it and whatever the vertex
  // order or winding.
  const Point a{2, 3}, b{6, 3}, c{6, 7}, d{2, 7};
  const std::vector<std::vector<Triangle>> tilings = {
      {{a, b, c}, {a, c, d}}, {{b, c, a}, {c, d, a}}, {{a, c, b}, {a, d, c}},
      {{a, b, d}, {b, c, d}}, {{d, b, a}, {d, c, b}},
  };
  for (size_t i = 0; i < tilings.size(); ++i)
    EXPECT_TRUE(CoversExactly(Coverage(tilings[i]), 2, 3, 6, 7)) << "tiling " << i;

  // Flat-topped and flat-bottomed triangles with edges on centres.
  EXPECT_TRUE(CoversExactly(Coverage({{{{10, 10}, {11, 10}, {10, 11}}}}), 10, 10, 11, 11));
  EXPECT_EQ(CountCovered(Coverage({{{{10, 11}, {11, 10}, {11, 11}}}})), 0);
}

TEST(Raster, CullingFollowsTheWindingOnScreen) {
  const Triangle clockwise = {{{4, 4}, {20, 4}, {4, 20}}};
  const Triangle counter = {{{4, 4}, {4, 20}, {20, 4}}};
  struct Case {
    Cull cull;
    bool draws_clockwise, draws_counter;
  };
  const Case cases[] = {{Cull::kNone, true, true},
                        {Cull::kClockwise, false, true},
                        {Cull::kCounterClockwise, true, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(CountCovered(Coverage({clockwise}, c.cull)) > 0, c.draws_clockwise);
    EXPECT_EQ(CountCovered(Coverage({counter}, c.cull)) > 0, c.draws_counter);
  }
}

TEST(Raster, DegenerateAndSubPixelTriangles) {
  EXPECT_EQ(CountCovered(Coverage({{{{1, 1}, {9, 9}, {5, 5}}}})), 0) << "zero area";
  EXPECT_EQ(CountCovered(Coverage({{{{5.2f, 5.2f}, {5.8f, 5.3f}, {5.5f, 5.9f}}}})), 0)
      << "no centre inside";
  EXPECT_EQ(CountCovered(Coverage({{{{4.8f, 4.8f}, {5.4f, 4.9f}, {5.1f, 5.4f}}}})), 1)
      << "one centre inside";
  EXPECT_EQ(CountCovered(Coverage({{{{-30, -30}, {-10, -30}, {-30, -10}}}})), 0) << "off target";
}

// The walk's quotient row after row against a division for each row, over the ranges
// an edge's numerator (50 bits), step per row and divisor (34 bits) can take.
TEST(Raster, EdgeWalkKeepsTheExactQuotientRowAfterRow) {
  std::mt19937_64 random(5);
  auto between = [&](int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(random);
  };
  for (int walk = 0; walk < 300; ++walk) {
    const int64_t bits = 1 + walk % 34;
    const int64_t divisor = between(1, int64_t{1} << bits);
    const int64_t per_row = between(-(int64_t{1} << 34), int64_t{1} << 34) >> (walk % 30);
    const int64_t start = between(-(int64_t{1} << 50), int64_t{1} << 50);
    EdgeWalk edge(start, per_row, divisor);
    for (int64_t row = 0; row < 4096; ++row, edge.NextRow())
      ASSERT_EQ(edge.x(), FloorDiv(start + row * per_row, divisor))
          << "walk " << walk << ", row " << row;
  }
}

// Against the edge functions themselves, pixel by pixel: each row's span is exactly the
// run of centres where all three are >= 0, for triangles from a few pixels across to
// ones reaching the guard band's +-2^15, with level and steep edges among them. The
// target is as tall as any may be, so that an error carried from row to row would show.
TEST(Raster, SpansAreExactlyTheCentresInsideAllThreeEdges) {
  constexpr Viewport kTall{64, kMaxTargetSize};
  std::mt19937 random(11);
  std::uniform_real_distribution<float> near_x(-8.0f, 72.0f), near_y(-8.0f, kTall.height + 8.0f),
      far(-32000.0f, 32000.0f);
  int drawn = 0;
  for (int trial = 0; trial < 600; ++trial) {
    SCOPED_TRACE(testing::Message() << "trial " << trial << " seed 11");
    Triangle t;
    for (Point& p : t) {
      const bool distant = trial % 3 != 0 && random() % 2 == 0;
      p = distant ? Point{far(random), far(random)} : Point{near_x(random), near_y(random)};
    }
    if (trial % 5 == 1) t[1].y = t[0].y;  // a level edge
    if (trial % 5 == 2) t[2].x = t[1].x;  // an upright one
    TriangleSetup setup;
    if (!SetupTriangle(At(t[0]), At(t[1]), At(t[2]), Cull::kNone, kTall, setup)) continue;
    std::vector<std::pair<int32_t, int32_t>> expected(kTall.height, {0, 0});
    for (int32_t y = setup.y_begin; y < setup.y_end; ++y) {
      int32_t begin = -1, end = -1;
      for (int32_t x = setup.x_begin; x < setup.x_end; ++x) {
        bool inside = true;
        for (const EdgeFunction& e : setup.edges)
          inside &=
              e.dx * (y * kSubpixelOne - e.ay) - e.dy * (x * kSubpixelOne - e.ax) + e.bias >= 0;
        if (inside && begin < 0) begin = x;
        if (inside) end = x + 1;
      }
      if (begin >= 0) expected[y] = {begin, end};
    }
    std::vector<std::pair<int32_t, int32_t>> spans(kTall.height, {0, 0});
    int32_t last_y = -1;
    Rasterize(setup, [&](int32_t y, int32_t x_begin, int32_t x_end) {
      ASSERT_GT(y, last_y);
      last_y = y;
      spans[y] = {x_begin, x_end};
    });
    ASSERT_EQ(spans, expected);
    drawn += last_y >= 0;
  }
  EXPECT_GT(drawn, 200);
}

}  // namespace
}  // namespace dx7::device
