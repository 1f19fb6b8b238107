// What the device draws, pixel by pixel, through the whole pipeline.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/dx7/device/formats.h"
#include "tests/support/cube_model.h"
#include "tests/support/device_fixture.h"

namespace dx7::testing {
namespace {

constexpr uint16_t kBlack = 0;

// The 400 x 300 pixels that a square of x and y within +-10, 20 units ahead, covers: its
// left and top edges lie on pixel centres and are taken, its right and bottom ones not.
bool InsideTheFrontSquare(int32_t x, int32_t y) {
  return x >= 200 && x < 600 && y >= 150 && y < 450;
}

TEST_F(DeviceTest, TheQuadAtTheFrontCoversTheMiddleOfTheScreenExactly) {
  ASSERT_EQ(DrawSquare(-10, -10, 10, 10, -10), Status::Ok);
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 800; ++x)
      ASSERT_EQ(target_->at(x, y), InsideTheFrontSquare(x, y) ? kWhite565 : kBlack)
          << x << "," << y;
  // z/w = Q (20 - 1) / 20 with Q = 100/99.
  const auto depth = static_cast<uint16_t>(std::lround(100.0 / 99.0 * 19.0 / 20.0 * 65535.0));
  EXPECT_EQ(target_->depth()->at(200, 150), depth);
  EXPECT_EQ(target_->depth()->at(599, 449), depth);
  EXPECT_EQ(target_->depth()->at(600, 449), 65535);
}

TEST_F(DeviceTest, ListStripAndFanOfOneSquareDrawTheSamePixels) {
  // Under the default culling, so a strip whose second triangle were not turned round
  // would lose it.
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW), Status::Ok);
  const D3DLVERTEX top_left = Vertex(-10, 10, -10), top_right = Vertex(10, 10, -10);
  const D3DLVERTEX bottom_left = Vertex(-10, -10, -10), bottom_right = Vertex(10, -10, -10);
  struct Case {
    int32_t type;
    std::vector<D3DLVERTEX> vertices;
  };
  const Case cases[] = {
      {D3DPT_TRIANGLELIST,
       {top_left, top_right, bottom_left, top_right, bottom_right, bottom_left, top_left}},
      {D3DPT_TRIANGLESTRIP, {top_left, top_right, bottom_left, bottom_right}},
      {D3DPT_TRIANGLEFAN, {top_left, top_right, bottom_right, bottom_left}},
  };
  const D3DRECT whole[1] = {{0, 0, 800, 600}};
  for (const Case& c : cases) {
    ASSERT_EQ(device_->Clear(1, whole, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), Status::Ok);
    ASSERT_EQ(Draw(c.type, c.vertices), Status::Ok);
    int wrong = 0;
    for (int32_t y = 0; y < 600; ++y)
      for (int32_t x = 0; x < 800; ++x)
        wrong += target_->at(x, y) != (InsideTheFrontSquare(x, y) ? kWhite565 : kBlack);
    EXPECT_EQ(wrong, 0) << "primitive " << c.type;
  }
}

TEST(DeviceCulling, TheDefaultCullsWhatRunsCounterClockwiseOnScreen) {
  auto target = MemorySurface::WithDepth(800, 600);
  std::shared_ptr<Direct3DDevice7> device;
  ASSERT_EQ(CreateRgbDevice(target, device), Status::Ok);
  ASSERT_EQ(device->BeginScene(), Status::Ok);
  const D3DLVERTEX counter[3] = {Vertex(-0.5f, 0.5f, 0.5f), Vertex(-0.5f, -0.5f, 0.5f),
                                 Vertex(0.5f, 0.5f, 0.5f)};
  ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, counter, 3, 0), Status::Ok);
  EXPECT_EQ(target->at(300, 200), kBlack);
  const D3DLVERTEX clockwise[3] = {counter[0], counter[2], counter[1]};
  ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, clockwise, 3, 0), Status::Ok);
  EXPECT_EQ(target->at(300, 200), kWhite565);
}

std::shared_ptr<MemorySurface> CoordinateTexture();

TEST(DeviceCube, SeenStraightOnOnlyTheFrontFaceShowsItsPictureTurnedAQuarter) {
  auto target = MemorySurface::WithDepth(800, 600);
  std::shared_ptr<device::RgbDevice> device;
  ASSERT_EQ(CreateProgramDevice(target, device), Status::Ok);
  auto texture = CoordinateTexture();
  ASSERT_EQ(device->BeginScene(), Status::Ok);
  const std::vector<D3DLVERTEX> cube = Cube();
  for (int face = 0; face < 6; ++face) {
    ASSERT_EQ(device->SetTexture(0, texture), Status::Ok);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, &cube[4 * face], 4, 0),
              Status::Ok);
  }
  // Counted in the depth buffer, since some texels are black: exactly the front square.
  int drawn = 0;
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 800; ++x) {
      drawn += target->depth()->at(x, y) != 65535;
      ASSERT_EQ(target->depth()->at(x, y) != 65535, InsideTheFrontSquare(x, y)) << x << "," << y;
    }
  EXPECT_EQ(drawn, 400 * 300);
  for (int32_t y = 160; y < 450; y += 23)
    for (int32_t x = 203; x < 600; x += 29) {
      // The picture's top edge (tv = 0) runs up the square's left side, tu growing upward.
      const double u = (450 - y) / 300.0 * 64, v = (x - 200) / 400.0 * 64;
      if (std::abs(u - std::round(u)) < 0.01 || std::abs(v - std::round(v)) < 0.01) continue;
      EXPECT_EQ(target->at(x, y),
                Pack565(static_cast<uint32_t>(u) / 2, static_cast<uint32_t>(v), 0))
          << x << "," << y;
    }
}

int CountRow(const MemorySurface& s, int32_t y) {
  int n = 0;
  for (int32_t x = 0; x < 800; ++x) n += s.at(x, y) != kBlack;
  return n;
}

TEST_F(DeviceTest, AFloorCrossingTheFarPlaneIsCutWhereDepthReachesOne) {
  // The floor y = -10 from 10 to 200 units ahead; the far plane (100 units) crosses it
  // on row 300 + 3000 / 100 = 330. Farther parts would climb toward row 300.
  ASSERT_EQ(Draw(D3DPT_TRIANGLESTRIP, {Vertex(-10, -10, 170), Vertex(10, -10, 170),
                                       Vertex(-10, -10, -20), Vertex(10, -10, -20)}),
            Status::Ok);
  for (int32_t y = 0; y < 330; ++y) ASSERT_EQ(CountRow(*target_, y), 0) << "row " << y;
  for (int32_t y = 331; y < 600; ++y) ASSERT_GT(CountRow(*target_, y), 0) << "row " << y;
  EXPECT_GE(target_->depth()->at(400, 331), 65500);
}

TEST_F(DeviceTest, AFloorCrossingTheNearPlaneIsCutWhereDepthIsZero) {
  // The floor y = -0.5 from 0.5 to 10 units ahead; the near plane (1 unit) crosses it on
  // row 300 + 150 / 1 = 450. The part nearer than that would fill the rows below.
  ASSERT_EQ(Draw(D3DPT_TRIANGLESTRIP, {Vertex(-0.5f, -0.5f, -20), Vertex(0.5f, -0.5f, -20),
                                       Vertex(-0.5f, -0.5f, -29.5f), Vertex(0.5f, -0.5f, -29.5f)}),
            Status::Ok);
  for (int32_t y = 451; y < 600; ++y) ASSERT_EQ(CountRow(*target_, y), 0) << "row " << y;
  for (int32_t y = 320; y < 450; ++y) ASSERT_GT(CountRow(*target_, y), 0) << "row " << y;
  // Row 449 lies 150 / 149 units ahead: z/w = Q (d - 1) / d, a hair above 0.
  const double d = 150.0 / 149.0;
  EXPECT_NEAR(target_->depth()->at(400, 449), 100.0 / 99.0 * (d - 1) / d * 65535, 2.0);
}

TEST_F(DeviceTest, VerticesFarOutsideTheScreenDrawExactlyTheVisiblePart) {
  // In the plane 20 units ahead, screen point (sx, sy) is world ((sx/400 - 1) 20,
  // (1 - sy/300) 20). The triangle's long edge runs along sy = 0.75 sx, through the
  // screen's corners, from (-8000, -6000) to (8800, 6600); its third corner is far up
  // and to the right. Every vertex lies beyond the guard band.
  ASSERT_EQ(Draw(D3DPT_TRIANGLELIST,
                 {Vertex(-420, 420, -10), Vertex(420, -420, -10), Vertex(420, 420, -10)}),
            Status::Ok);
  int drawn = 0;
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 800; ++x) {
      const double distance = y - 0.75 * x;
      // Clipped vertices are rounded onto the sub-pixel grid; centres within that of the
      // edge may fall either way.
      if (std::abs(distance) < 0.01) continue;
      ASSERT_EQ(target_->at(x, y) != kBlack, distance < 0) << x << "," << y;
      drawn += distance < 0;
    }
  EXPECT_GT(drawn, 100000);
}

TEST_F(DeviceTest, DepthTestPerFunction) {
  constexpr int32_t kRed = static_cast<int32_t>(0xFFFF0000u);
  constexpr int32_t kGreen = static_cast<int32_t>(0xFF00FF00u);
  enum Relation { kNearer, kEqual, kFarther };
  struct Case {
    int32_t function;
    bool passes[3];  // nearer, equal, farther
  };
  const Case cases[] = {
      {D3DCMP_NEVER, {false, false, false}},      {D3DCMP_LESS, {true, false, false}},
      {D3DCMP_EQUAL, {false, true, false}},       {D3DCMP_LESSEQUAL, {true, true, false}},
      {D3DCMP_GREATER, {false, false, true}},     {D3DCMP_NOTEQUAL, {true, false, true}},
      {D3DCMP_GREATEREQUAL, {false, true, true}}, {D3DCMP_ALWAYS, {true, true, true}},
  };
  const D3DRECT whole[1] = {{0, 0, 800, 600}};
  for (const Case& c : cases) {
    for (Relation relation : {kNearer, kEqual, kFarther}) {
      ASSERT_EQ(device_->Clear(1, whole, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0),
                Status::Ok);
      ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL), Status::Ok);
      ASSERT_EQ(DrawSquare(-10, -10, 10, 10, 0, kRed), Status::Ok);
      const float z = relation == kNearer ? -5.0f : relation == kEqual ? 0.0f : 5.0f;
      ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_ZFUNC, c.function), Status::Ok);
      ASSERT_EQ(DrawSquare(-5, -5, 5, 5, z, kGreen), Status::Ok);
      const bool green = target_->at(400, 300) == Pack565(0, 63, 0);
      EXPECT_EQ(green, c.passes[relation]) << "function " << c.function << " relation " << relation;
    }
  }
  // Without writes the nearer square shows but leaves the depth buffer as it was.
  ASSERT_EQ(device_->Clear(1, whole, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), Status::Ok);
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0), Status::Ok);
  ASSERT_EQ(DrawSquare(-5, -5, 5, 5, 0, kRed), Status::Ok);
  EXPECT_EQ(target_->at(400, 300), Pack565(31, 0, 0));
  EXPECT_EQ(target_->depth()->at(400, 300), 65535);
  // With depth off, neither test nor write.
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_FALSE), Status::Ok);
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1), Status::Ok);
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_NEVER), Status::Ok);
  ASSERT_EQ(DrawSquare(-5, -5, 5, 5, 0, kGreen), Status::Ok);
  EXPECT_EQ(target_->at(400, 300), Pack565(0, 63, 0));
  EXPECT_EQ(target_->depth()->at(400, 300), 65535);
}

// A 64 x 64 texture whose texel (x, y) is Pack565(x / 2, y, 0): each sample names its
// texel.
std::shared_ptr<MemorySurface> CoordinateTexture() {
  auto texture = std::make_shared<MemorySurface>(64, 64);
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) texture->Set(x, y, Pack565(x / 2, y, 0));
  return texture;
}

TEST_F(DeviceTest, TexturingIsPerspectiveCorrectOnARecedingFloor) {
  auto texture = CoordinateTexture();
  ASSERT_EQ(device_->SetTexture(0, texture), Status::Ok);
  // The floor y = -5, x -10..10, from z = -10 to 30: u across, v into the distance.
  ASSERT_EQ(Draw(D3DPT_TRIANGLESTRIP, {Vertex(-10, -5, 30, 0, 1), Vertex(10, -5, 30, 1, 1),
                                       Vertex(-10, -5, -10, 0, 0), Vertex(10, -5, -10, 1, 0)}),
            Status::Ok);
  int checked = 0;
  for (int32_t y = 320; y < 600; ++y)
    for (int32_t x = 200; x < 600; x += 5) {
      // The eye ray through the pixel centre meets the floor at depth d = -5 / ndc_y.
      const double ndc_x = x / 400.0 - 1, ndc_y = 1 - y / 300.0;
      const double d = -5 / ndc_y;
      const double wx = ndc_x * d, wz = d - 30;
      if (wz < -10 || wz > 30 || std::abs(wx) > 10) continue;
      const double u = (wx + 10) / 20 * 64, v = (wz + 10) / 40 * 64;
      // Float interpolation puts u and v within about 1e-3 texel of the exact value.
      if (std::abs(u - std::round(u)) < 0.01 || std::abs(v - std::round(v)) < 0.01) continue;
      const auto tx = static_cast<uint32_t>(u), ty = static_cast<uint32_t>(v);
      ASSERT_EQ(target_->at(x, y), Pack565(tx / 2, ty, 0)) << x << "," << y << " u " << u;
      ++checked;
    }
  EXPECT_GT(checked, 300);
}

TEST_F(DeviceTest, ColourKeyLeavesKeyedTexelsUndrawnOnlyWhileOn) {
  auto texture = std::make_shared<MemorySurface>(2, 2, Pack565(0, 0, 31));
  texture->Set(0, 0, 0);  // black, the key
  texture->set_key(0, 0);
  ASSERT_EQ(device_->SetTexture(0, texture), Status::Ok);
  const D3DRECT whole[1] = {{0, 0, 800, 600}};
  for (int32_t key_state : {-1, 0}) {
    ASSERT_EQ(device_->Clear(1, whole, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kWhite, 1.0f, 0),
              Status::Ok);
    ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, key_state), Status::Ok);
    for (int32_t filter : {D3DTFG_POINT, D3DTFG_LINEAR}) {
      ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_MAGFILTER, filter), Status::Ok);
      ASSERT_EQ(DrawSquare(-10, -10, 10, 10, -10), Status::Ok);
      // The centres of texels (0, 0) and (1, 1), where both filters take one texel.
      const uint16_t keyed_area = target_->at(300, 225);
      EXPECT_EQ(keyed_area, key_state ? kWhite565 : kBlack) << "filter " << filter;
      EXPECT_EQ(target_->depth()->at(300, 225) == 65535, key_state != 0);
      EXPECT_EQ(target_->at(500, 375), Pack565(0, 0, 31));
    }
  }
}

TEST_F(DeviceTest, FlatShadingTakesEachTrianglesFirstVertex) {
  constexpr int32_t kRed = static_cast<int32_t>(0xFFFF0000u);
  constexpr int32_t kBlue = static_cast<int32_t>(0xFF0000FFu);
  constexpr int32_t kGreen = static_cast<int32_t>(0xFF00FF00u);
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT), Status::Ok);
  ASSERT_EQ(Draw(D3DPT_TRIANGLESTRIP,
                 {Vertex(-10, 10, -10, 0, 0, kRed), Vertex(10, 10, -10, 0, 0, kGreen),
                  Vertex(-10, -10, -10, 0, 0, kBlue), Vertex(10, -10, -10, 0, 0, kBlue)}),
            Status::Ok);
  EXPECT_EQ(target_->at(210, 160), Pack565(31, 0, 0)) << "first triangle: vertex 0";
  EXPECT_EQ(target_->at(590, 440), Pack565(0, 63, 0)) << "second triangle: vertex 1";
}

TEST_F(DeviceTest, GouraudColoursArePerspectiveCorrect) {
  // Red 255 at the near edge of the floor, 0 at the far edge: red follows depth along
  // the floor, not the screen.
  constexpr int32_t kRed = static_cast<int32_t>(0xFFFF0000u);
  constexpr int32_t kBlack32 = static_cast<int32_t>(0xFF000000u);
  ASSERT_EQ(Draw(D3DPT_TRIANGLESTRIP,
                 {Vertex(-10, -5, 30, 0, 0, kBlack32), Vertex(10, -5, 30, 0, 0, kBlack32),
                  Vertex(-10, -5, -10, 0, 0, kRed), Vertex(10, -5, -10, 0, 0, kRed)}),
            Status::Ok);
  for (int32_t y = 330; y < 600; y += 5) {
    const double d = -5 / (1 - y / 300.0);
    const double wz = d - 30;
    if (wz < -9.9 || wz > 29.9) continue;
    const double red = 255 * (30 - wz) / 40;
    const double expected = std::floor(red * 31 / 255 + 0.5);
    const int actual = target_->at(400, y) >> 11;
    // Within one 5-bit step: the loop interpolates in float and rounds the factor.
    EXPECT_LE(std::abs(actual - expected), 1) << "row " << y;
  }
}

// Every specialised pixel loop against the general one, over a mix of states, vertex
// colours and a keyed texture; the program's own states also with the narrowest vector
// kernel (SSE2 on x86-64) where the processor would choose a wider one.
TEST(DeviceSpanFunctions, SpecialisedLoopsMatchTheGeneralPathBitForBit) {
  auto texture = CoordinateTexture();
  texture->set_key(Pack565(3, 0, 0), Pack565(5, 63, 31));
  std::mt19937 random(5);
  std::uniform_real_distribution<float> coordinate(-14, 14), depth(-25, 40), uv(-1.5f, 2.5f);
  std::uniform_int_distribution<uint32_t> colour(0, 0xFFFFFF);
  std::vector<D3DLVERTEX> triangles;
  for (int i = 0; i < 60; ++i) {
    // Every fourth vertex white: flat triangles take their first, the 3k-th, so both
    // white and coloured ones are drawn.
    const bool white = i % 4 == 0;
    triangles.push_back(
        Vertex(coordinate(random), coordinate(random), depth(random), uv(random), uv(random),
               white ? kWhite : static_cast<int32_t>(0xFF000000u | colour(random))));
  }
  struct States {
    int32_t z_enable, z_function, z_write, filter, key, shade;
    bool textured;
  };
  // Every instance of the table: three depth modes (off, the default, any other), three
  // filters (none, point, bilinear), flat or Gouraud, colour key off or on.
  struct Depth {
    int32_t enable, function, write;
  };
  const Depth depths[] = {{D3DZB_FALSE, D3DCMP_LESSEQUAL, 1},
                          {D3DZB_TRUE, D3DCMP_LESSEQUAL, 1},
                          {D3DZB_TRUE, D3DCMP_GREATER, 0}};
  std::vector<States> mixes;
  for (const Depth& d : depths)
    for (int filter = 0; filter < 3; ++filter)
      for (int32_t shade : {D3DSHADE_FLAT, D3DSHADE_GOURAUD})
        for (int32_t key : {0, -1})
          mixes.push_back({d.enable, d.function, d.write,
                           filter == 2 ? D3DTFG_LINEAR : D3DTFG_POINT, key, shade, filter != 0});
  for (size_t m = 0; m < mixes.size(); ++m) {
    enum Path { kTable, kGeneral, kNarrowest };
    std::vector<uint16_t> pictures[3];
    for (Path path : {kTable, kGeneral, kNarrowest}) {
      auto target = MemorySurface::WithDepth(800, 600);
      std::shared_ptr<device::RgbDevice> rgb;
      ASSERT_EQ(CreateProgramDevice(target, rgb), Status::Ok);
      rgb->UseGeneralSpanFunction(path == kGeneral);
      if (path == kNarrowest) rgb->UseVectorWidth(device::VectorWidth::kNarrowest);
      const States& s = mixes[m];
      ASSERT_EQ(rgb->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE), Status::Ok);
      ASSERT_EQ(rgb->SetRenderState(D3DRENDERSTATE_ZENABLE, s.z_enable), Status::Ok);
      ASSERT_EQ(rgb->SetRenderState(D3DRENDERSTATE_ZFUNC, s.z_function), Status::Ok);
      ASSERT_EQ(rgb->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, s.z_write), Status::Ok);
      ASSERT_EQ(rgb->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, s.key), Status::Ok);
      ASSERT_EQ(rgb->SetRenderState(D3DRENDERSTATE_SHADEMODE, s.shade), Status::Ok);
      ASSERT_EQ(rgb->SetTextureStageState(0, D3DTSS_MAGFILTER, s.filter), Status::Ok);
      ASSERT_EQ(rgb->SetTextureStageState(0, D3DTSS_MINFILTER, s.filter), Status::Ok);
      ASSERT_EQ(rgb->SetTexture(0, s.textured ? texture : nullptr), Status::Ok);
      const D3DRECT whole[1] = {{0, 0, 800, 600}};
      ASSERT_EQ(rgb->Clear(1, whole, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0.9f, 0), Status::Ok);
      ASSERT_EQ(rgb->BeginScene(), Status::Ok);
      ASSERT_EQ(rgb->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, triangles.data(),
                                   static_cast<int32_t>(triangles.size()), 0),
                Status::Ok);
      pictures[path] = target->Pixels();
      const std::vector<uint16_t> depth = target->depth()->Pixels();
      pictures[path].insert(pictures[path].end(), depth.begin(), depth.end());
    }
    for (Path fast : {kTable, kNarrowest}) {
      int differ = 0, first = -1;
      for (size_t i = 0; i < pictures[kGeneral].size(); ++i)
        if (pictures[fast][i] != pictures[kGeneral][i]) {
          ++differ;
          if (first < 0) first = static_cast<int>(i);
        }
      EXPECT_EQ(differ, 0) << "mix " << m << (fast == kNarrowest ? " on the narrowest kernel" : "")
                           << ": first difference at " << first << ", seed 5";
    }
  }
}

}  // namespace
}  // namespace dx7::testing
