/*
 * Runs the program for a single frame against recording objects and checks the cube it builds and
 * draws. The fixture does the run afresh for every test and keeps the recorded `DrawPrimitive`
 * calls, one per face, in draw order. The tests then read the vertices back from those records and
 * check position, colour, texture mapping and winding. The small vector helpers supply the
 * geometry, and the expected tables are indexed by face, so they depend on the order in which the
 * faces are drawn.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>

#include "tests/support/program_run.h"

namespace program_test {
namespace {

using Point = std::array<float, 3>;

Point Position(const dx7::D3DLVERTEX& v) { return {v.x, v.y, v.z}; }
Point Minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Point Cross(const Point& a, const Point& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float Dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// In left-handed coordinates a triangle runs clockwise, seen from the side `outward`
// points to, when its normal by the right-hand cross product points that way.
bool ClockwiseFromOutside(const Point& a, const Point& b, const Point& c, const Point& outward) {
  // Face 0 as an example: edges (0, 20, 0) and (20, 0, 0) give the cross product (0, 0, -400), and
  // with outward (0, 0, -10) the dot product is 4000, so it passes. A degenerate triangle gives 0
  // and fails.
  return Dot(Cross(Minus(b, a), Minus(c, a)), outward) > 0;
}

class Cube : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, so the tests may index faces 0 to 5
    // without checking.
    ASSERT_EQ(run_.RunFrames(1), 0) << run_.stderr_text;
    draws_ = run_.factory.Calls("DrawPrimitive");
    ASSERT_EQ(draws_.size(), 6u);
  }
  const std::vector<dx7::D3DLVERTEX>& Face(size_t f) const {
    return draws_[f].Get<support::VertexRun>().vertices;
  }

  ProgramRun run_;
  std::vector<support::Call> draws_;
};

TEST_F(Cube, IsBuiltOnceWithAFreshColourBeforeEveryVertex) {
  const auto built = run_.factory.Texts({"CreateColorRGB", "CreateD3DLVertex"});
  // Six faces of four vertices, with two calls for each vertex: 6 * 4 * 2 = 48.
  ASSERT_EQ(built.size(), 48u);
  for (size_t i = 0; i < built.size(); i += 2) {
    EXPECT_EQ(built[i], "Dx.CreateColorRGB(1, 1, 1)");
    EXPECT_TRUE(built[i + 1].starts_with("Dx.CreateD3DLVertex(")) << built[i + 1];
  }
}

// The six strips are read from one array, four records apart, in face order.
TEST_F(Cube, FacesAreDrawnFromOneContiguousArray) {
  // A char pointer, so that the offsets below count bytes.
  const auto* first = static_cast<const char*>(draws_[0].Get<support::VertexRun>().address);
  for (size_t f = 0; f < 6; ++f)
    EXPECT_EQ(draws_[f].Get<support::VertexRun>().address, first + f * 4 * sizeof(dx7::D3DLVERTEX));
}

TEST_F(Cube, EachFaceCoversItsWholeSquareInItsPlane) {
  struct Plane {
    int axis;
    float value;
  };
  // Axis 0 is x, 1 is y and 2 is z: face 0 lies in the plane z = -10, face 1 in x = 10.
  const std::array<Plane, 6> planes{{{2, -10}, {0, 10}, {2, 10}, {0, -10}, {1, 10}, {1, -10}}};
  for (size_t f = 0; f < 6; ++f) {
    SCOPED_TRACE("face " + std::to_string(f));
    // A set drops repeated corners and sorts the rest, so a face that used one corner twice would
    // come up short of the four expected below.
    std::set<std::pair<float, float>> corners;
    for (const dx7::D3DLVERTEX& v : Face(f)) {
      const Point p = Position(v);
      EXPECT_EQ(p[planes[f].axis], planes[f].value);
      // The two axes that span the plane: for axis 2 these are 0 and 1.
      const int u = (planes[f].axis + 1) % 3, w = (planes[f].axis + 2) % 3;
      corners.insert({p[u], p[w]});
    }
    EXPECT_THAT(corners, testing::ElementsAre(std::pair{-10.f, -10.f}, std::pair{-10.f, 10.f},
                                              std::pair{10.f, -10.f}, std::pair{10.f, 10.f}));
    // The strip's shared diagonal runs from the second to the third vertex.
    const Point diagonal = Minus(Position(Face(f)[3]), Position(Face(f)[0]));
    // Corners 0 and 3 must be opposite, so they differ along both axes of the plane and agree only
    // on the third. Neighbouring corners would give two zeros.
    EXPECT_EQ(std::count(diagonal.begin(), diagonal.end(), 0.0f), 1);
  }
}

TEST_F(Cube, HoldsEachCornerThreeTimesWithOneColourAndOneSpecular) {
  std::map<Point, int> uses;
  for (size_t f = 0; f < 6; ++f)
    for (const dx7::D3DLVERTEX& v : Face(f)) {
      ++uses[Position(v)];
      EXPECT_EQ(static_cast<uint32_t>(v.color), 0xFFFFFFFFu);
      EXPECT_EQ(v.specular, 1);
      EXPECT_EQ(v.reserved, 0);
    }
  // Three faces meet at each of the eight corners: 8 * 3 = 24 = 6 * 4 vertices.
  EXPECT_EQ(uses.size(), 8u);
  for (const auto& [corner, count] : uses) EXPECT_EQ(count, 3);
}

TEST_F(Cube, EveryFaceMapsTheWholePictureAndTurnsClockwiseToTheOutside) {
  // The picture's top edge runs up the face's left side, along the first-to-second edge.
  const std::array<Point, 6> up{
      {{0, 20, 0}, {0, 20, 0}, {0, 20, 0}, {0, 20, 0}, {0, 0, 20}, {0, 0, -20}}};
  for (size_t f = 0; f < 6; ++f) {
    SCOPED_TRACE("face " + std::to_string(f));
    const auto& v = Face(f);
    const std::array<std::pair<float, float>, 4> mapping{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ((std::pair{v[k].tu, v[k].tv}), mapping[k]);
    // The mean of the four corners is the face's centre. As the cube is centred on the origin,
    // that point also serves as the outward direction.
    Point outward{};
    for (const auto& vertex : v)
      for (int axis = 0; axis < 3; ++axis) outward[axis] += Position(vertex)[axis] / 4;
    const Point p0 = Position(v[0]), p1 = Position(v[1]), p2 = Position(v[2]), p3 = Position(v[3]);
    EXPECT_EQ(Minus(p1, p0), up[f]);
    EXPECT_TRUE(ClockwiseFromOutside(p0, p1, p2, outward));
    // The device reverses every second triangle of a strip.
    EXPECT_TRUE(ClockwiseFromOutside(p2, p1, p3, outward));
  }
}

}  // namespace
}  // namespace program_test
