// A buffer that received the remembered background at its last turn still holds it
// where nothing was drawn since, so the next copy rewrites only what was drawn. Frame
// after frame on the flipping chain, each presented picture must be exactly what a
// fresh buffer shows after the same copy and drawing.
#include <cstdint>
#include <vector>

#include "platform/dx7/device/create_device.h"
#include "platform/dx7/math/matrix_math.h"
#include "tests/platform/dx7/ddraw/ddraw_fixture.h"

namespace ddraw_test {
namespace {

constexpr RECT kScreen{0, 0, 800, 600};
constexpr RECT kBackground{0, 0, 40, 30};

class HeldPictureTest : public DDrawTest {
 protected:
  void SetUp() override {
    DDrawTest::SetUp();
    CreateChain();
    ASSERT_NO_FATAL_FAILURE(AttachDevice(back_buffer_, device_));
    background_ = CreateColor(40, 30);
    const PixelView view = WriteAll(background_);
    for (int32_t y = 0; y < view.height; ++y)
      for (int32_t x = 0; x < view.width; ++x)
        view.row(y)[x] = static_cast<uint16_t>(x * 2027 ^ y * 59);
    host_.OnFrame([this](int, const host::Frame& frame) {
      presented_.assign(frame.pixels, frame.pixels + frame.pitch * frame.height);
    });
  }

  void AttachDevice(const SurfacePtr& target, std::shared_ptr<Direct3DDevice7>& device) {
    SurfacePtr depth;
    ASSERT_EQ(ddraw_->CreateSurface(ZBufferDesc(), depth), Status::Ok);
    ASSERT_EQ(target->AddAttachedSurface(depth), Status::Ok);
    ASSERT_EQ(CreateRgbDevice(Software(target), device), Status::Ok);
    ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_TRUE), Status::Ok);
  }

  // The program's frame: clear, background over everything, a triangle that moves with
  // the frame number, so that each frame draws where the last ones did not.
  static void DrawFrame(Direct3DDevice7& device, DirectDrawSurface7& target,
                        const SurfacePtr& background, int frame) {
    ASSERT_EQ(device.Clear(0, {}, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), Status::Ok);
    ASSERT_EQ(target.Blt(kScreen, background, kBackground, DDBLT_WAIT), Status::Ok);
    const float left = -0.9f + 0.17f * static_cast<float>(frame % 9);
    const float top = 0.8f - 0.23f * static_cast<float>(frame % 7);
    const D3DLVERTEX triangle[3] = {
        math::CreateD3DLVertex(left, top, 0.5f, static_cast<int32_t>(0xFFFF0000u), 0, 0, 0),
        math::CreateD3DLVertex(left + 0.4f, top - 0.1f, 0.5f, static_cast<int32_t>(0xFF00FF00u), 0,
                               0, 0),
        math::CreateD3DLVertex(left + 0.1f, top - 0.5f, 0.5f, static_cast<int32_t>(0xFF0000FFu), 0,
                               0, 0)};
    ASSERT_EQ(device.BeginScene(), Status::Ok);
    ASSERT_EQ(device.DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, triangle, 3, 0), Status::Ok);
    ASSERT_EQ(device.EndScene(), Status::Ok);
  }

  // The same frame on memory that holds nothing from before.
  std::vector<uint16_t> Fresh(int frame) {
    SurfacePtr target = CreateColor(800, 600, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE);
    std::shared_ptr<Direct3DDevice7> device;
    AttachDevice(target, device);
    DrawFrame(*device, *target, background_, frame);
    const ConstPixelView view = ReadAll(target);
    return std::vector<uint16_t>(view.data, view.data + view.pitch * view.height);
  }

  std::vector<uint16_t> BackgroundOnly() {
    SurfacePtr target = CreateColor(800, 600);
    EXPECT_EQ(target->Blt(kScreen, background_, kBackground, DDBLT_WAIT), Status::Ok);
    const ConstPixelView view = ReadAll(target);
    return std::vector<uint16_t>(view.data, view.data + view.pitch * view.height);
  }

  void PresentFrame(int frame) {
    DrawFrame(*device_, *back_buffer_, background_, frame);
    ASSERT_EQ(primary_->Flip(nullptr, DDFLIP_WAIT), Status::Ok);
  }

  // Writes a pixel into the back buffer's memory behind its back, which no writer can,
  // far from every triangle: whether a copy puts the background back there shows whether
  // it took that memory for holding the background still.
  void PlantMarker() { const_cast<uint16_t*>(ReadAll(back_buffer_).row(590))[790] = 0xBEEF; }
  bool MarkerSurvives() { return ReadAll(back_buffer_).row(590)[790] == 0xBEEF; }

  std::shared_ptr<Direct3DDevice7> device_;
  SurfacePtr background_;
  std::vector<uint16_t> presented_;
};

TEST_F(HeldPictureTest, EveryPresentedFrameIsWhatAFreshBufferShows) {
  int drawn = 0;
  for (int frame = 0; frame < 12; ++frame) {
    ASSERT_NO_FATAL_FAILURE(PresentFrame(frame));
    const std::vector<uint16_t> fresh = Fresh(frame);
    ASSERT_EQ(presented_, fresh) << "frame " << frame;
    drawn += fresh != BackgroundOnly();
  }
  EXPECT_EQ(drawn, 12) << "every frame draws its triangle";
}

TEST_F(HeldPictureTest, OnlyWhatWasDrawnIsCopiedAgainAndAnyOtherWriteUndoesThat) {
  for (int frame = 0; frame < 4; ++frame) ASSERT_NO_FATAL_FAILURE(PresentFrame(frame));
  // The back buffer went round twice, presented and cleared each time.
  PlantMarker();
  ASSERT_EQ(back_buffer_->Blt(kScreen, background_, kBackground, DDBLT_WAIT), Status::Ok);
  EXPECT_TRUE(MarkerSurvives()) << "the copy rewrote memory that nothing had drawn on";

  // Memory handed out for writing may hold anything afterwards.
  WriteAll(back_buffer_).row(10)[10] = 0x1234;
  PlantMarker();
  ASSERT_EQ(back_buffer_->Blt(kScreen, background_, kBackground, DDBLT_WAIT), Status::Ok);
  EXPECT_FALSE(MarkerSurvives());

  // So may memory that received another picture, or part of one.
  const struct {
    const char* name;
    RECT dest;
    bool change_source;
  } others[] = {{"a changed background", kScreen, true},
                {"a copy over part of the buffer", RECT{0, 0, 400, 300}, false}};
  for (const auto& other : others) {
    SCOPED_TRACE(other.name);
    ASSERT_EQ(back_buffer_->Blt(kScreen, background_, kBackground, DDBLT_WAIT), Status::Ok);
    PlantMarker();
    if (other.change_source) WriteAll(background_).row(3)[4] ^= 0x0821;
    ASSERT_EQ(back_buffer_->Blt(other.dest, background_, kBackground, DDBLT_WAIT), Status::Ok);
    ASSERT_EQ(back_buffer_->Blt(kScreen, background_, kBackground, DDBLT_WAIT), Status::Ok);
    EXPECT_FALSE(MarkerSurvives());
  }
  ASSERT_NO_FATAL_FAILURE(PresentFrame(5));
  ASSERT_NO_FATAL_FAILURE(PresentFrame(6));
  EXPECT_EQ(presented_, Fresh(6));
}

}  // namespace
}  // namespace ddraw_test
