// The device's interface: scenes, states, textures and clears, and what each refuses.
#include <gtest/gtest.h>

#include "tests/support/device_fixture.h"
#include "tests/support/foreign_surface.h"

namespace dx7::testing {
namespace {

// All three calls share one pointer, so the null check after the two refusals also shows that a
// refused creation leaves the caller's pointer null.
TEST(DeviceCreation, NeedsARenderTargetWithADepthBuffer) {
  std::shared_ptr<Direct3DDevice7> device;
  EXPECT_EQ(CreateRgbDevice(nullptr, device), Status::InvalidObject);
  EXPECT_EQ(CreateRgbDevice(std::make_shared<MemorySurface>(8, 8), device), Status::NoZBuffer);
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(CreateRgbDevice(MemorySurface::WithDepth(8, 8), device), Status::Ok);
  EXPECT_NE(device, nullptr);
}

// Sizes are settled once, when the device is made: the rasteriser's coordinates hold
// targets up to 4096 on a side, and every pixel of the target needs its depth.
TEST(DeviceCreation, TakesTargetsUpToItsLimitWithADepthBufferThatCoversThem) {
  struct Case {
    const char* what;
    int32_t width, height, depth_width, depth_height;
    Status expected;
  };
  // Each size is tried on both sides of its limit, one axis at a time. In the two oversized rows
  // the depth buffer matches the target, so only the size can be the reason for UnsupportedFormat.
  // In the last two rows the target itself is acceptable and the depth buffer is one short, 7
  // against 8, which gives InvalidParams instead.
  const Case cases[] = {
      {"the widest", 4096, 8, 4096, 8, Status::Ok},
      {"the tallest", 8, 4096, 8, 4096, Status::Ok},
      {"too wide", 4097, 8, 4097, 8, Status::UnsupportedFormat},
      {"too tall", 8, 4097, 8, 4097, Status::UnsupportedFormat},
      {"a depth buffer larger than the target", 8, 8, 16, 9, Status::Ok},
      {"a depth buffer too narrow", 8, 8, 7, 8, Status::InvalidParams},
      {"a depth buffer too short", 8, 8, 8, 7, Status::InvalidParams},
  };
  for (const Case& c : cases) {
    // A fresh pointer for each case keeps a device made by an earlier row from satisfying the
    // check at the end of the loop.
    std::shared_ptr<Direct3DDevice7> device;
    EXPECT_EQ(
        CreateRgbDevice(MemorySurface::WithDepth(c.width, c.height, c.depth_width, c.depth_height),
                        device),
        c.expected)
        << c.what;
    EXPECT_EQ(device != nullptr, c.expected == Status::Ok) << c.what;
  }
}

// The fixture hands over a device that is already inside a scene, which is why the first
// BeginScene is refused and the other tests here can draw without opening one. Scenes don't nest:
// one EndScene closes it, and a second has nothing to close.
TEST_F(DeviceTest, ScenesBracketDrawing) {
  EXPECT_EQ(device_->BeginScene(), Status::AlreadyInScene);
  EXPECT_EQ(device_->EndScene(), Status::Ok);
  EXPECT_EQ(device_->EndScene(), Status::NotInScene);
  EXPECT_EQ(DrawSquare(-10, -10, 10, 10, -10), Status::NotInScene);
  EXPECT_EQ(CountPixels(kWhite565), 0);
}

TEST_F(DeviceTest, DrawPrimitiveRefusesWhatItCannotDraw) {
  // Only three vertices exist, yet later calls pass counts of -1 and 65536 and a null pointer.
  // Those arguments must be refused before any vertex is read, or the 65536 case would run off the
  // end of this array.
  const D3DLVERTEX v[3] = {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0)};
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_LINELIST, D3DFVF_LVERTEX, v, 3, 0),
            Status::UnsupportedPrimitive);
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZ, v, 3, 0),
            Status::UnsupportedVertexFormat);
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, v, -1, 0),
            Status::InvalidParams);
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, nullptr, 3, 0),
            Status::InvalidParams);
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, v, 65536, 0),
            Status::InvalidParams)
      << "more vertices than one draw may take";
  // Too few vertices for a triangle: nothing to draw, and nothing wrong.
  for (int32_t type : {D3DPT_TRIANGLELIST, D3DPT_TRIANGLESTRIP, D3DPT_TRIANGLEFAN})
    EXPECT_EQ(device_->DrawPrimitive(type, D3DFVF_LVERTEX, v, 2, 0), Status::Ok);
  // This one count covers every call above: neither the refused draws nor the accepted two-vertex
  // ones may leave a white pixel.
  EXPECT_EQ(CountPixels(kWhite565), 0);
}

TEST_F(DeviceTest, RenderStatesTakeImplementedValuesAndOnlyDefaultsOfTheRest) {
  struct Case {
    int32_t state, value;
    Status expected;
  };
  // Where a state is implemented, the refused value is often the one just past the last legal one,
  // as with D3DCMP_ALWAYS + 1 and D3DCULL_CCW + 1. Colour keying takes -1, so an enabling value
  // need not be exactly 1. Alpha blending accepts 0 but not 1, because only its default is
  // supported, and an unknown state such as 9999 is refused even with the value 0.
  const Case cases[] = {
      {D3DRENDERSTATE_LIGHTING, 0, Status::Ok},
      {D3DRENDERSTATE_LIGHTING, 1, Status::Ok},
      {D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT, Status::Ok},
      {D3DRENDERSTATE_SHADEMODE, D3DSHADE_PHONG, Status::UnsupportedState},
      {D3DRENDERSTATE_ZENABLE, D3DZB_TRUE, Status::Ok},
      {D3DRENDERSTATE_ZENABLE, D3DZB_USEW, Status::UnsupportedState},
      {D3DRENDERSTATE_ZFUNC, D3DCMP_ALWAYS, Status::Ok},
      {D3DRENDERSTATE_ZFUNC, D3DCMP_ALWAYS + 1, Status::UnsupportedState},
      {D3DRENDERSTATE_CULLMODE, D3DCULL_CCW + 1, Status::UnsupportedState},
      {D3DRENDERSTATE_COLORKEYENABLE, -1, Status::Ok},
      {D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID, Status::Ok},
      {D3DRENDERSTATE_FILLMODE, D3DFILL_WIREFRAME, Status::UnsupportedState},
      {D3DRENDERSTATE_ALPHABLENDENABLE, 0, Status::Ok},
      {D3DRENDERSTATE_ALPHABLENDENABLE, 1, Status::UnsupportedState},
      {D3DRENDERSTATE_SPECULARENABLE, 1, Status::UnsupportedState},
      {D3DRENDERSTATE_FOGENABLE, 0, Status::Ok},
      {9999, 0, Status::UnsupportedState},
  };
  for (const Case& c : cases)
    EXPECT_EQ(device_->SetRenderState(c.state, c.value), c.expected)
        << "state " << c.state << " value " << c.value;
}

TEST_F(DeviceTest, TextureStageStatesAndTextures) {
  EXPECT_EQ(device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR), Status::Ok);
  EXPECT_EQ(device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT), Status::Ok);
  EXPECT_EQ(device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_ANISOTROPIC),
            Status::UnsupportedState);
  EXPECT_EQ(device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE), Status::Ok);
  EXPECT_EQ(device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2),
            Status::UnsupportedState);
  // Stage 1 may be told to stay disabled, which asks for nothing beyond the single working stage.
  // Stage 8 lies past Direct3D 7's eight stages, 0 to 7, so it counts as a bad parameter rather
  // than an unsupported state.
  EXPECT_EQ(device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE), Status::Ok);
  EXPECT_EQ(device_->SetTextureStageState(8, D3DTSS_MAGFILTER, D3DTFG_POINT),
            Status::InvalidParams);

  auto texture = std::make_shared<MemorySurface>(4, 4);
  EXPECT_EQ(device_->SetTexture(0, texture), Status::Ok);
  // Null unbinds the stage, so it is accepted on stage 1 too, where a real texture is not. The
  // stage index is still checked first: -1 fails even with null.
  EXPECT_EQ(device_->SetTexture(0, nullptr), Status::Ok);
  EXPECT_EQ(device_->SetTexture(1, texture), Status::UnsupportedState);
  EXPECT_EQ(device_->SetTexture(1, nullptr), Status::Ok);
  EXPECT_EQ(device_->SetTexture(-1, nullptr), Status::InvalidParams);
  // The target's depth surface is a valid surface of the platform, so it gets past the object
  // check and is refused for its format.
  EXPECT_EQ(device_->SetTexture(0, target_->depth()), Status::UnsupportedFormat);

  // Any SoftwareSurface is the platform's; a bare DirectDrawSurface7 is not.
  EXPECT_EQ(device_->SetTexture(0, std::make_shared<support::ForeignSurface>()),
            Status::InvalidObject);
}

TEST_F(DeviceTest, SetTransformTakesWorldViewAndProjectionOnly) {
  D3DMATRIX identity;
  // Both calls pass the same valid matrix, so the refusal can come only from the transform state.
  math::IdentityMatrix(identity);
  EXPECT_EQ(device_->SetTransform(D3DTRANSFORMSTATE_WORLD, identity), Status::Ok);
  EXPECT_EQ(device_->SetTransform(D3DTRANSFORMSTATE_TEXTURE0, identity), Status::UnsupportedState);
}

TEST_F(DeviceTest, ClearFillsColourAndDepthByRectangle) {
  const D3DRECT whole[1] = {{0, 0, 800, 600}};
  // 0xAARRGGBB to 5-6-5, rounded; alpha plays no part.
  ASSERT_EQ(device_->Clear(1, whole, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x12FF8000, 0.5f, 0),
            Status::Ok);
  // Red 0xFF becomes 31. Green 0x80 is 128 * 63 / 255 = 31.6, which rounds to 32.
  EXPECT_EQ(target_->at(0, 0), Pack565(31, 32, 0));
  // Right and bottom edges are exclusive, so (799, 599) is the last pixel that an 800 by 600
  // rectangle covers.
  EXPECT_EQ(target_->at(799, 599), Pack565(31, 32, 0));
  // 0.5 * 65535 = 32767.5, which rounds up to 32768.
  EXPECT_EQ(target_->depth()->at(400, 300), 32768);

  const D3DRECT two[2] = {{10, 20, 30, 40}, {0, 0, 1, 1}};
  ASSERT_EQ(device_->Clear(2, two, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), Status::Ok);
  EXPECT_EQ(target_->depth()->at(10, 20), 65535);
  EXPECT_EQ(target_->depth()->at(29, 39), 65535);
  // The first rectangle ends before x = 30, so this pixel keeps the depth from the whole-target
  // clear while its neighbour at 29 changes.
  EXPECT_EQ(target_->depth()->at(30, 39), 32768);
  EXPECT_EQ(target_->depth()->at(0, 0), 65535);
  EXPECT_EQ(target_->at(10, 20), Pack565(31, 32, 0)) << "colour untouched";
  // Only the first `count` rectangles.
  ASSERT_EQ(device_->Clear(1, two, D3DCLEAR_TARGET, 0, 0, 0), Status::Ok);
  // The second rectangle covers (0, 0), but the count of 1 stops before it.
  EXPECT_EQ(target_->at(0, 0), Pack565(31, 32, 0));
  EXPECT_EQ(target_->at(10, 20), 0);
}

TEST_F(DeviceTest, ClearRefusesBadRectanglesAndChangesNothing) {
  struct Case {
    D3DRECT rect;
    const char* what;
  };
  const Case cases[] = {{{0, 0, 801, 600}, "past the right"},
                        {{-1, 0, 10, 10}, "left of 0"},
                        {{0, 0, 800, 601}, "past the bottom"},
                        {{20, 0, 10, 10}, "inverted"},
                        {{5, 5, 5, 10}, "empty"}};
  for (const Case& c : cases) {
    // The bad rectangle comes second, after a good one. A device that cleared while it validated
    // would already have painted 100 white pixels by the time it refused, and the count after the
    // loop would catch them.
    const D3DRECT rects[2] = {{0, 0, 10, 10}, c.rect};
    EXPECT_EQ(device_->Clear(2, rects, D3DCLEAR_TARGET, kWhite, 0, 0), Status::InvalidRect)
        << c.what;
  }
  EXPECT_EQ(CountPixels(kWhite565), 0) << "a refused clear clears nothing";
  const D3DRECT one[1] = {{0, 0, 10, 10}};
  // The array holds one rectangle, so a count of 2 is refused rather than read past its end.
  EXPECT_EQ(device_->Clear(2, one, D3DCLEAR_TARGET, 0, 0, 0), Status::InvalidParams);
  EXPECT_EQ(device_->Clear(-1, one, D3DCLEAR_TARGET, 0, 0, 0), Status::InvalidParams);
  EXPECT_EQ(device_->Clear(1, one, D3DCLEAR_STENCIL, 0, 0, 0), Status::InvalidParams);
  // Clear depths run from 0 to 1; 1.5 is refused, not clamped.
  EXPECT_EQ(device_->Clear(1, one, D3DCLEAR_ZBUFFER, 0, 1.5f, 0), Status::InvalidParams);
  // No rectangles: the whole target.
  EXPECT_EQ(device_->Clear(0, {}, D3DCLEAR_TARGET, kWhite, 0, 0), Status::Ok);
  EXPECT_EQ(CountPixels(kWhite565), 800 * 600);
}

}  // namespace
}  // namespace dx7::testing
