// The software device's speed: the clear, fill rate of textured bilinear pixels, small
// triangles per second, and the frame of the demo at three sizes (stretch_bench.cpp
// times the stretching copy).
// Everything draws into plain memory surfaces; nothing waits for a display.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "platform/dx7/constants.h"
#include "platform/dx7/ddraw/surface.h"
#include "platform/dx7/ddraw/surface_request.h"
#include "platform/dx7/math/matrix_math.h"
#include "tests/support/cube_model.h"
#include "tests/support/memory_surface.h"
#include "tests/support/program_device.h"

namespace dx7 {
namespace {

using testing::MemorySurface;

constexpr int32_t kWhite = -1;

std::shared_ptr<MemorySurface> PatternTexture(int32_t size, uint32_t seed) {
  auto texture = std::make_shared<MemorySurface>(size, size);
  std::mt19937 random(seed);
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x)
      texture->Set(x, y, static_cast<uint16_t>(((x * 7) ^ (y * 13)) + (random() & 0x0821)));
  return texture;
}

// A device with the demo's camera and states (program_device.h) on a target of the given
// size, or on the given target with its depth buffer attached.
struct Rig {
  std::shared_ptr<SoftwareSurface> target;
  std::shared_ptr<device::RgbDevice> device;

  Rig(int32_t width, int32_t height) : Rig(MemorySurface::WithDepth(width, height)) {}
  explicit Rig(std::shared_ptr<SoftwareSurface> render_target) : target(std::move(render_target)) {
    Check(testing::CreateProgramDevice(target, device));
    Check(testing::SetProgramStates(*device));
  }

  static void Check(Status status) {
    if (Failed(status)) throw std::runtime_error(std::string(StatusName(status)));
  }

  void Clear() {
    const D3DRECT whole[1] = {{0, 0, target->description().width, target->description().height}};
    Check(device->Clear(1, whole, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
  }
  // The clear written out: a whole clear is only owed until somebody reads or draws.
  void ClearAndPay() {
    Clear();
    target->Memory().Read();
    target->attached_depth_buffer()->Memory().Read();
  }

  void Draw(int32_t type, const std::vector<D3DLVERTEX>& vertices) {
    Check(device->DrawPrimitive(type, D3DFVF_LVERTEX, vertices.data(),
                                static_cast<int32_t>(vertices.size()), 0));
  }
};

D3DLVERTEX Vertex(float x, float y, float z, float tu, float tv) {
  return math::CreateD3DLVertex(x, y, z, kWhite, 1, tu, tv);
}

// The clear of colour and depth at the program's size, as every frame starts: owed, as
// the program's frame has it, or written out, as a reader of every pixel pays it.
void BM_Clear(benchmark::State& state) {
  const bool written = state.range(0) != 0;
  Rig rig(800, 600);
  for (auto _ : state) written ? rig.ClearAndPay() : rig.Clear();
  state.SetItemsProcessed(state.iterations() * 800 * 600);
  state.SetLabel(written ? "pixels of colour and depth, written"
                         : "pixels of colour and depth, owed");
}
BENCHMARK(BM_Clear)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A quad 20 units ahead that covers the whole screen (x +-20, y +-20): one full-screen
// fill per iteration in the state mix that the arguments name.
enum FillMix { kSolid, kGouraud, kPointTexture, kBilinearTexture };

void BM_Fill(benchmark::State& state) {
  const auto mix = static_cast<FillMix>(state.range(0));
  const bool depth = state.range(1) != 0;
  Rig rig(800, 600);
  auto texture = PatternTexture(512, 1);
  if (mix == kPointTexture || mix == kBilinearTexture)
    Rig::Check(rig.device->SetTexture(0, texture));
  const int32_t filter = mix == kPointTexture ? D3DTFG_POINT : D3DTFG_LINEAR;
  Rig::Check(rig.device->SetTextureStageState(0, D3DTSS_MAGFILTER, filter));
  Rig::Check(rig.device->SetTextureStageState(0, D3DTSS_MINFILTER, filter));
  Rig::Check(rig.device->SetRenderState(D3DRENDERSTATE_ZENABLE, depth ? D3DZB_TRUE : D3DZB_FALSE));
  std::vector<D3DLVERTEX> quad = {Vertex(-20, 20, -10, 0, 0), Vertex(20, 20, -10, 1, 0),
                                  Vertex(-20, -20, -10, 0, 1), Vertex(20, -20, -10, 1, 1)};
  if (mix == kGouraud) {
    const int32_t colours[4] = {static_cast<int32_t>(0xFFFF0000u),
                                static_cast<int32_t>(0xFF00FF00u),
                                static_cast<int32_t>(0xFF0000FFu), kWhite};
    for (int i = 0; i < 4; ++i) quad[i].color = colours[i];
  }
  Rig::Check(rig.device->BeginScene());
  rig.Draw(D3DPT_TRIANGLESTRIP, quad);  // warm-up
  for (auto _ : state) {
    if (depth) {
      state.PauseTiming();
      rig.ClearAndPay();
      state.ResumeTiming();
    }
    rig.Draw(D3DPT_TRIANGLESTRIP, quad);
  }
  state.SetItemsProcessed(state.iterations() * 800 * 600);
  static const char* const kNames[] = {"solid", "gouraud", "point texture", "bilinear texture"};
  state.SetLabel(std::string("pixels, ") + kNames[mix] + (depth ? ", depth" : ", no depth"));
}
BENCHMARK(BM_Fill)->ArgsProduct({{kSolid, kGouraud, kPointTexture, kBilinearTexture}, {0, 1}});

// Textured triangles of about `area` pixels each, scattered over the screen.
void BM_SmallTriangles(benchmark::State& state) {
  Rig rig(800, 600);
  auto texture = PatternTexture(512, 2);
  Rig::Check(rig.device->SetTexture(0, texture));
  Rig::Check(rig.device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE));
  const double area = static_cast<double>(state.range(0));
  // 20 units ahead, one unit is 20 pixels across; a right triangle of legs L has L^2/2.
  const float leg = static_cast<float>(std::sqrt(2 * area) / 20.0);
  std::mt19937 random(3);
  std::uniform_real_distribution<float> place(-18, 18), uv(0, 1);
  std::vector<D3DLVERTEX> list;
  constexpr int kTriangles = 4096;
  for (int i = 0; i < kTriangles; ++i) {
    const float x = place(random), y = place(random) * 0.75f, u = uv(random), v = uv(random);
    list.push_back(Vertex(x, y, -10, u, v));
    list.push_back(Vertex(x + leg, y, -10, u + 0.01f, v));
    list.push_back(Vertex(x, y - leg, -10, u, v + 0.01f));
  }
  Rig::Check(rig.device->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_FALSE));
  Rig::Check(rig.device->BeginScene());
  rig.Draw(D3DPT_TRIANGLELIST, list);
  for (auto _ : state) rig.Draw(D3DPT_TRIANGLELIST, list);
  state.SetItemsProcessed(state.iterations() * kTriangles);
  state.SetLabel("triangles");
}
BENCHMARK(BM_SmallTriangles)->Arg(8)->Arg(32)->Arg(128);

// A surface as DirectDraw makes it, with the memory behaviour of the program's own.
std::shared_ptr<ddraw::Surface> DirectDrawSurface(ddraw::SurfaceKind kind, int32_t caps,
                                                  int32_t width, int32_t height) {
  ddraw::SurfaceRequest request;
  request.kind = kind;
  request.caps = caps;
  return std::make_shared<ddraw::Surface>(ddraw::DescribeSurface(request, width, height));
}

// The demo's frame at any size on DirectDraw's surfaces: the clear, a 128 x 128
// background stretched over the whole target by Blt, and the cube: 20-unit faces scaled
// by 2, 80 units ahead, tumbled, six textured strips. Pixels are the target's, so the
// figure is per frame area and should not change with the size.
void BM_CubeFrame(benchmark::State& state) {
  const auto width = static_cast<int32_t>(state.range(0));
  const int32_t height = width * 3 / 4;
  auto target = DirectDrawSurface(ddraw::SurfaceKind::kColor,
                                  DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, width, height);
  Rig::Check(target->AddAttachedSurface(
      DirectDrawSurface(ddraw::SurfaceKind::kDepthBuffer, DDSCAPS_ZBUFFER, width, height)));
  Rig rig(target);
  std::vector<std::shared_ptr<MemorySurface>> textures;
  for (uint32_t f = 0; f < 6; ++f) textures.push_back(PatternTexture(512, 10 + f));

  D3DMATRIX world, turn;
  math::IdentityMatrix(world);
  world._11 = world._22 = world._33 = 2.0f;
  math::RotateXMatrix(turn, 0.5f);
  math::MatrixMultiply(world, turn, world);
  math::RotateZMatrix(turn, 0.3f);
  math::MatrixMultiply(world, turn, world);
  math::RotateYMatrix(turn, 0.7f);
  math::MatrixMultiply(world, turn, world);
  world._43 = 50.0f;
  Rig::Check(rig.device->SetTransform(D3DTRANSFORMSTATE_WORLD, world));

  const std::vector<D3DLVERTEX> cube = testing::Cube();

  auto background = PatternTexture(128, 20);
  auto frame = [&] {
    rig.Clear();
    Rig::Check(
        target->Blt(RECT{0, 0, width, height}, background, RECT{0, 0, 128, 128}, DDBLT_WAIT));
    Rig::Check(rig.device->BeginScene());
    Rig::Check(rig.device->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, 0));
    for (int f = 0; f < 6; ++f) {
      Rig::Check(rig.device->SetTexture(0, textures[f]));
      Rig::Check(
          rig.device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, &cube[4 * f], 4, 0));
    }
    Rig::Check(rig.device->EndScene());
  };
  frame();
  for (auto _ : state) frame();
  state.SetItemsProcessed(state.iterations() * width * height);
  state.SetLabel("target pixels (clear + background + cube)");
}
BENCHMARK(BM_CubeFrame)->Arg(800)->Arg(1600)->Arg(3200);

}  // namespace
}  // namespace dx7
