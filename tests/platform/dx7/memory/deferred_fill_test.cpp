// Clears owed instead of written: the chunks a span pays for, and the device on surfaces
// that owe their clears drawing exactly what it draws on surfaces that write them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/dx7/memory/deferred_fill.h"
#include "tests/support/device_fixture.h"
#include "tests/support/memory_surface.h"

namespace dx7::testing {
namespace {

using memory::DeferredFill;

constexpr uint16_t kStale = 0x5A5A;
constexpr uint16_t kOwed = 0x1234;
constexpr int32_t kChunk = DeferredFill::kChunkPixels;

// A view of 150 x 4 pixels: two whole chunks and a short one a row. With a pitch above
// the width the columns between rows belong to nobody and must never be written.
struct Memory {
  explicit Memory(std::ptrdiff_t pitch) : pixels(static_cast<size_t>(pitch) * 4, kStale) {
    view = PixelView{pixels.data(), 150, 4, pitch};
  }
  std::vector<uint16_t> pixels;
  PixelView view;
};

TEST(DeferredFillTest, PaysWholeChunksOfWhatItIsAskedForAndNothingElse) {
  struct Span {
    int32_t y, x_begin, x_end;
  };
  struct Case {
    std::string name;
    std::vector<Span> spans;
  };
  const std::vector<Case> cases = {
      {"one pixel", {{0, 70, 71}}},
      {"across a chunk boundary", {{1, 60, 70}}},
      {"the short last chunk", {{2, 149, 150}}},
      {"a whole row", {{3, 0, 150}}},
      {"two spans in one chunk, then its neighbour", {{0, 0, 5}, {0, 10, 20}, {0, 64, 65}}},
  };
  for (const std::ptrdiff_t pitch : {150, 160}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + ", pitch " + std::to_string(pitch));
      Memory memory(pitch);
      DeferredFill fill;
      fill.Owe(memory.view, kOwed);
      std::vector<bool> paid(150 * 4, false);
      for (const Span& s : c.spans) {
        fill.MakeReal(memory.view, s.x_begin, s.x_end, s.y, s.y + 1);
        const int32_t first = s.x_begin / kChunk * kChunk;
        const int32_t last = std::min((s.x_end + kChunk - 1) / kChunk * kChunk, 150);
        for (int32_t x = first; x < last; ++x) paid[s.y * 150 + x] = true;
      }
      EXPECT_TRUE(fill.owed());
      for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < pitch; ++x) {
          const bool inside = x < 150;
          const uint16_t expected = inside && paid[y * 150 + x] ? kOwed : kStale;
          ASSERT_EQ(memory.view.row(y)[x], expected) << "at " << x << ", " << y;
        }

      fill.MakeRealAll(memory.view);
      EXPECT_FALSE(fill.owed());
      for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < pitch; ++x)
          ASSERT_EQ(memory.view.row(y)[x], x < 150 ? kOwed : kStale) << "at " << x << ", " << y;
    }
  }
}

TEST(DeferredFillTest, AFreshFillIsOwedEverywhereAgainAndAForgottenOneNowhere) {
  Memory memory(150);
  DeferredFill fill;
  fill.Owe(memory.view, kOwed);
  fill.MakeReal(memory.view, 0, 150, 1, 2);
  fill.Owe(memory.view, 0x0F0F);
  fill.MakeReal(memory.view, 0, 1, 2, 3);
  EXPECT_EQ(memory.view.row(1)[0], kOwed) << "paid by the first fill, not yet by the second";
  EXPECT_EQ(memory.view.row(2)[0], 0x0F0F);
  fill.MakeRealAll(memory.view);
  for (int32_t y = 0; y < 4; ++y)
    EXPECT_TRUE(std::all_of(memory.view.row(y), memory.view.row(y) + 150,
                            [](uint16_t p) { return p == 0x0F0F; }))
        << "row " << y;

  std::fill(memory.pixels.begin(), memory.pixels.end(), kStale);
  fill.Owe(memory.view, kOwed);
  fill.Forget();
  EXPECT_FALSE(fill.owed());
  fill.MakeRealAll(memory.view);
  EXPECT_TRUE(std::all_of(memory.pixels.begin(), memory.pixels.end(),
                          [](uint16_t p) { return p == kStale; }));
}

// The same steps on a target and depth buffer whose clears are paid as soon as each step
// is done and on a pair that owes them until the spans need their pixels; afterwards both
// must hold the same colour and depth, pixel for pixel.
using Step = std::function<void(Direct3DDevice7&)>;

std::shared_ptr<MemorySurface> PatternTexture() {
  auto texture = std::make_shared<MemorySurface>(64, 64);
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) texture->Set(x, y, static_cast<uint16_t>(x * 977 ^ y * 131));
  return texture;
}

struct Drawn {
  std::shared_ptr<MemorySurface> target;
  std::vector<uint16_t> color, depth;
  bool depth_still_owed = false;
};

Drawn RunSteps(bool owe_clears, const std::vector<Step>& steps) {
  Drawn run;
  run.target = MemorySurface::WithDepth(800, 600);
  std::shared_ptr<device::RgbDevice> device;
  EXPECT_EQ(CreateProgramDevice(run.target, device), Status::Ok);
  EXPECT_EQ(device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE), Status::Ok);
  EXPECT_EQ(device->SetTexture(0, PatternTexture()), Status::Ok);
  EXPECT_EQ(device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR), Status::Ok);
  EXPECT_EQ(device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR), Status::Ok);
  EXPECT_EQ(device->BeginScene(), Status::Ok);
  for (const Step& step : steps) {
    step(*device);
    if (!owe_clears) {
      run.target->Read();
      run.target->depth()->Read();
    }
  }
  run.depth_still_owed = run.target->depth()->Memory().OwesFill();
  run.color = run.target->Pixels();
  run.depth = run.target->depth()->Pixels();
  return run;
}

Step ClearAll(int32_t color, float z) {
  return [=](Direct3DDevice7& device) {
    EXPECT_EQ(device.Clear(0, {}, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, z, 0), Status::Ok);
  };
}

Step ClearRects(std::vector<D3DRECT> rects, int32_t flags, int32_t color, float z) {
  return [=](Direct3DDevice7& device) {
    EXPECT_EQ(device.Clear(static_cast<int32_t>(rects.size()), rects, flags, color, z, 0),
              Status::Ok);
  };
}

// A tilted textured quad, so its spans start and end anywhere in their chunks and its
// depth changes along them; z in world units, 0 at the origin, the camera at -30.
Step Quad(float x0, float y0, float x1, float y1, float z_near, float z_far) {
  return [=](Direct3DDevice7& device) {
    const std::vector<D3DLVERTEX> strip = {
        Vertex(x0, y1, z_near, 0, 0), Vertex(x1, y1 - 1.5f, z_far, 1, 0, 0xFF80C040),
        Vertex(x0 + 0.7f, y0, z_near, 0, 1), Vertex(x1, y0, z_far, 1, 1, 0xFF4080FF)};
    EXPECT_EQ(device.DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, strip.data(), 4, 0),
              Status::Ok);
  };
}

Step DepthTest(bool on) {
  return [=](Direct3DDevice7& device) {
    EXPECT_EQ(device.SetRenderState(D3DRENDERSTATE_ZENABLE, on ? D3DZB_TRUE : D3DZB_FALSE),
              Status::Ok);
  };
}

TEST(DeferredClearTest, TheDeviceDrawsTheSameOnSurfacesThatOweTheirClears) {
  // The projection puts world z -10 at depth 0.960, -5 at 0.970, 12 at 0.986 and 20 at
  // 0.990, so against a clear at 0.97 the tilted quads pass the test in part and fail it
  // in part.
  struct Case {
    std::string name;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"a whole clear, then quads in front of and behind its depth",
       {ClearAll(0x00336699, 0.97f), Quad(-8, -6, 5, 4, -10, 12), Quad(-2, -9, 9, 7, 20, -5)}},
      {"a smaller clear over an owed one",
       {ClearAll(0x00112233, 1.0f),
        ClearRects({{100, 90, 371, 333}}, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00FF0000, 0.95f),
        Quad(-12, -8, 10, 9, 15, 15)}},
      {"rectangles that end in a whole clear, and one after it",
       {ClearRects({{5, 5, 60, 60}, {0, 0, 800, 600}}, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER,
                   0x0000FF00, 0.98f),
        ClearRects({{0, 0, 800, 600}, {700, 1, 799, 599}}, D3DCLEAR_ZBUFFER, 0, 0.2f),
        Quad(-5, -5, 14, 8, 0, 0)}},
      {"colour owed and depth written, each cleared alone",
       {ClearRects({}, D3DCLEAR_TARGET, 0x00808080, 0), Quad(-9, -9, -1, 0, -20, -20),
        ClearRects({}, D3DCLEAR_ZBUFFER, 0, 0.5f), Quad(-3, -3, 6, 6, 5, -15)}},
      {"without the depth test the depth buffer stays owed, then is tested",
       {ClearAll(0x00FFFFFF, 0.97f), DepthTest(false), Quad(-10, -10, 0, 0, 0, 0), DepthTest(true),
        Quad(-6, -8, 8, 8, -12, 14)}},
      {"a second frame owes its clear afresh where the first was paid",
       {ClearAll(0x000000FF, 1.0f), Quad(-10, -7, 4, 5, -5, 5), ClearAll(0x00FF00FF, 0.97f),
        Quad(0, -4, 12, 9, 10, -10)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn written = RunSteps(false, c.steps);
    const Drawn owed = RunSteps(true, c.steps);
    EXPECT_TRUE(owed.depth_still_owed) << "the quads leave most of the depth buffer untouched";
    ASSERT_EQ(written.color.size(), owed.color.size());
    for (size_t i = 0; i < written.color.size(); ++i) {
      ASSERT_EQ(written.color[i], owed.color[i]) << "colour at " << i % 800 << ", " << i / 800;
      ASSERT_EQ(written.depth[i], owed.depth[i]) << "depth at " << i % 800 << ", " << i / 800;
    }
  }
}

}  // namespace
}  // namespace dx7::testing
