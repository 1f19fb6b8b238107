// The vector pixel loop where it hands work back to the scalar one or works past the
// span's end: texel positions beyond 32 bits (and from 2^22 on, where WebAssembly's lanes
// hand back), spans that end at the row's last pixel, textures that are not a power of
// two. Each is drawn by the general loop, the widest vector kernel and the narrowest
// (SSE2 on x86-64), and all three must agree bit for bit.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/dx7/constants.h"
#include "platform/dx7/math/matrix_math.h"
#include "tests/support/memory_surface.h"
#include "tests/support/program_device.h"

namespace {

using namespace dx7;
using dx7::testing::MemorySurface;

struct Scene {
  const char* name;
  int32_t texture_size;
  float x0, x1;    // the square's left and right edge, 20 units ahead: +-20 is the screen
  float uv_scale;  // texture coordinates run from 0 to this across the square
  int32_t colour;  // of every vertex: flat and the same
};

std::shared_ptr<MemorySurface> RandomTexture(int32_t size, uint32_t seed) {
  auto texture = std::make_shared<MemorySurface>(size, size);
  std::mt19937 random(seed);
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x) texture->Set(x, y, static_cast<uint16_t>(random()));
  return texture;
}

// A device over its own 800 x 600 target in the program's states, drawing through the
// general loop or a vector kernel.
struct Rig {
  std::shared_ptr<MemorySurface> target;
  std::shared_ptr<device::RgbDevice> device;
};

Rig MakeRig(bool general, device::VectorWidth width) {
  Rig rig{MemorySurface::WithDepth(800, 600), nullptr};
  EXPECT_EQ(dx7::testing::CreateProgramDevice(rig.target, rig.device), Status::Ok);
  EXPECT_EQ(dx7::testing::SetProgramStates(*rig.device), Status::Ok);
  rig.device->UseGeneralSpanFunction(general);
  rig.device->UseVectorWidth(width);
  EXPECT_EQ(rig.device->BeginScene(), Status::Ok);
  return rig;
}

// The scene's square over a cleared target, and the target's colour and depth after it.
std::vector<uint16_t> DrawSquare(const Rig& rig, const SurfacePtr& texture, const Scene& scene) {
  device::RgbDevice& device = *rig.device;
  EXPECT_EQ(device.Clear(0, {}, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), Status::Ok);
  EXPECT_EQ(device.SetTexture(0, texture), Status::Ok);
  const float s = scene.uv_scale;
  // Tilted in depth, so that every pixel has its own w.
  const D3DLVERTEX square[4] = {math::CreateD3DLVertex(scene.x0, 15, -12, scene.colour, 1, 0, 0),
                                math::CreateD3DLVertex(scene.x1, 15, -8, scene.colour, 1, s, 0),
                                math::CreateD3DLVertex(scene.x0, -15, -12, scene.colour, 1, 0, s),
                                math::CreateD3DLVertex(scene.x1, -15, -8, scene.colour, 1, s, s)};
  EXPECT_EQ(device.DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, square, 4, 0), Status::Ok);
  std::vector<uint16_t> pixels = rig.target->Pixels();
  const std::vector<uint16_t> depth = rig.target->depth()->Pixels();
  pixels.insert(pixels.end(), depth.begin(), depth.end());
  return pixels;
}

std::vector<uint16_t> Draw(const Scene& scene, bool general, device::VectorWidth width) {
  return DrawSquare(MakeRig(general, width), RandomTexture(scene.texture_size, 9), scene);
}

TEST(VectorSpan, AgreesWithTheGeneralLoopWhereItHandsBackOrReachesTheRowsEnd) {
  constexpr int32_t kWhite = -1;
  const int32_t kTint = static_cast<int32_t>(0xFF80C040u);
  const Scene scenes[] = {
      {"inside the screen", 64, -11.3f, 9.7f, 3.0f, kWhite},
      {"tinted", 64, -11.3f, 9.7f, 3.0f, kTint},
      {"spans end at the row's last pixel", 64, -7.1f, 25.0f, 2.0f, kWhite},
      {"spans start at the row's first pixel", 64, -25.0f, 3.3f, 2.0f, kTint},
      {"texel positions beyond 32 bits", 256, -11.3f, 9.7f, 4.0e6f, kWhite},
      // Past 2^22 in 8.8 fixed point, where WebAssembly's rounding stops being exact.
      {"texel positions from 2^22 on", 256, -11.3f, 9.7f, 100.0f, kWhite},
      {"a texture that is not a power of two", 48, -11.3f, 9.7f, 3.0f, kWhite},
  };
  for (const Scene& scene : scenes) {
    const std::vector<uint16_t> general = Draw(scene, true, device::VectorWidth::kWidest);
    EXPECT_EQ(Draw(scene, false, device::VectorWidth::kWidest), general) << scene.name;
    EXPECT_EQ(Draw(scene, false, device::VectorWidth::kNarrowest), general)
        << scene.name << ", narrowest";
  }
}

// The vector kernel samples a tiled copy of each texture, kept while the texture stays
// the same. A texture written between draws must be copied again, and more textures
// than are kept must each still be drawn from their own copy.
TEST(VectorSpan, FollowsTexturesThatChangeAndMoreTexturesThanAreKept) {
  const Scene scene{"", 64, -11.3f, 9.7f, 3.0f, -1};
  std::vector<std::shared_ptr<MemorySurface>> textures;
  for (uint32_t i = 0; i < 11; ++i) textures.push_back(RandomTexture(64, 100 + i));
  const Rig vector = MakeRig(false, device::VectorWidth::kWidest);
  const Rig general = MakeRig(true, device::VectorWidth::kWidest);
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < textures.size(); ++i) {
      const size_t t = round == 1 ? textures.size() - 1 - i : i;
      EXPECT_EQ(DrawSquare(vector, textures[t], scene), DrawSquare(general, textures[t], scene))
          << "round " << round << ", texture " << t;
    }
    for (int32_t y = 0; y < 64; ++y) {
      MemorySurface& changed = *textures[round * 4];
      changed.Set(y, y, changed.at(y, y) ^ 0x5555);
    }
  }
}

}  // namespace
