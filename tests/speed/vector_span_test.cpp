// The vector pixel loop where it hands work back to the scalar one or works past the
// span's end: texel positions beyond 32 bits, spans that end at the row's last pixel,
// textures that are not a power of two. Each is drawn by the general loop, the widest
// vector kernel and the SSE2 one, and all three must agree bit for bit.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "memory_surface.h"
#include "platform/dx7/constants.h"
#include "platform/dx7/device/create_device.h"
#include "platform/dx7/device/rgb_device.h"
#include "platform/dx7/math/matrix_math.h"

namespace {

using namespace dx7;
using dx7::testing::MemorySurface;

struct Scene {
  const char* name;
  int32_t textureSize;
  float x0, x1;    // the square's left and right edge, 20 units ahead: +-20 is the screen
  float uvScale;   // texture coordinates run from 0 to this across the square
  int32_t colour;  // of every vertex: flat and the same
};

std::vector<uint16_t> Draw(const Scene& scene, bool general, device::VectorWidth width) {
  auto target = MemorySurface::WithDepth(800, 600);
  auto texture = std::make_shared<MemorySurface>(scene.textureSize, scene.textureSize);
  std::mt19937 random(9);
  for (int32_t y = 0; y < scene.textureSize; ++y)
    for (int32_t x = 0; x < scene.textureSize; ++x)
      texture->at(x, y) = static_cast<uint16_t>(random());
  std::shared_ptr<Direct3DDevice7> device;
  EXPECT_EQ(CreateRgbDevice(target, device), Status::Ok);
  auto rgb = std::static_pointer_cast<device::RgbDevice>(device);
  rgb->UseGeneralSpanFunction(general);
  rgb->UseVectorWidth(width);
  D3DMATRIX view, projection;
  math::ViewMatrix(view, {0, 0, -30}, {0, 0, 0}, {0, 1, 0}, 0.0f);
  math::ProjectionMatrix(projection, 1.0f, 100.0f, 1.5707964f);
  EXPECT_EQ(rgb->SetTransform(D3DTRANSFORMSTATE_VIEW, view), Status::Ok);
  EXPECT_EQ(rgb->SetTransform(D3DTRANSFORMSTATE_PROJECTION, projection), Status::Ok);
  EXPECT_EQ(rgb->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_TRUE), Status::Ok);
  EXPECT_EQ(rgb->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, 0), Status::Ok);
  EXPECT_EQ(rgb->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR), Status::Ok);
  EXPECT_EQ(rgb->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR), Status::Ok);
  EXPECT_EQ(rgb->SetTexture(0, texture), Status::Ok);
  const float s = scene.uvScale;
  // Tilted in depth, so that every pixel has its own w.
  const D3DLVERTEX square[4] = {math::CreateD3DLVertex(scene.x0, 15, -12, scene.colour, 1, 0, 0),
                                math::CreateD3DLVertex(scene.x1, 15, -8, scene.colour, 1, s, 0),
                                math::CreateD3DLVertex(scene.x0, -15, -12, scene.colour, 1, 0, s),
                                math::CreateD3DLVertex(scene.x1, -15, -8, scene.colour, 1, s, s)};
  EXPECT_EQ(rgb->BeginScene(), Status::Ok);
  EXPECT_EQ(rgb->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, square, 4, 0), Status::Ok);
  std::vector<uint16_t> pixels = target->data();
  const std::vector<uint16_t>& depth = target->depth()->data();
  pixels.insert(pixels.end(), depth.begin(), depth.end());
  return pixels;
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
      {"a texture that is not a power of two", 48, -11.3f, 9.7f, 3.0f, kWhite},
  };
  for (const Scene& scene : scenes) {
    const std::vector<uint16_t> general = Draw(scene, true, device::VectorWidth::kWidest);
    EXPECT_EQ(Draw(scene, false, device::VectorWidth::kWidest), general) << scene.name;
    EXPECT_EQ(Draw(scene, false, device::VectorWidth::kSse2), general) << scene.name << ", SSE2";
  }
}

}  // namespace
