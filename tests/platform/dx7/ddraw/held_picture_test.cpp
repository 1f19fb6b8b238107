// A buffer that received the remembered background at its last turn still holds it
// where nothing was drawn since, so the next copy rewrites only what was drawn. Frame
// after frame on the flipping chain, each presented picture must be exactly what a
// fresh buffer shows after the same copy and drawing, and it names where it may differ
// from the frame before: where either drew over the background.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/dx7/device/create_device.h"
#include "platform/dx7/math/matrix_math.h"
#include "platform/dx7/memory/changed_bands.h"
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
      std::swap(previous_, presented_);
      presented_.assign(frame.pixels, frame.pixels + frame.pitch * frame.height);
      changed_.reset();
      if (frame.changed) changed_.emplace(frame.changed->begin(), frame.changed->end());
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

  // Every pixel in which the frame presented last differs from the one before lies in
  // one of the bands it came with, and the bands lie apart, top to bottom.
  void ExpectChangesCovered() {
    ASSERT_TRUE(changed_) << "the frame did not say what changed";
    const std::vector<host::PixelRect>& bands = *changed_;
    EXPECT_LE(bands.size(), memory::kMostChangedBands);
    for (size_t i = 1; i < bands.size(); ++i)
      EXPECT_LE(bands[i - 1].y + bands[i - 1].height, bands[i].y);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        if (presented_[y * 800 + x] == previous_[y * 800 + x]) continue;
        ASSERT_TRUE(std::any_of(bands.begin(), bands.end(),
                                [&](const host::PixelRect& r) {
                                  return x >= r.x && x < r.x + r.width && y >= r.y &&
                                         y < r.y + r.height;
                                }))
            << x << "," << y << " changed outside the bands";
      }
  }

  std::shared_ptr<Direct3DDevice7> device_;
  SurfacePtr background_;
  std::vector<uint16_t> presented_, previous_;
  std::optional<std::vector<host::PixelRect>> changed_;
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

TEST_F(HeldPictureTest, EachFrameNamesWhereItMayDifferFromTheOneBefore) {
  ASSERT_NO_FATAL_FAILURE(PresentFrame(0));
  EXPECT_FALSE(changed_) << "the display's first frame is new throughout";
  for (int frame = 1; frame < 12; ++frame) {
    SCOPED_TRACE(frame);
    ASSERT_NO_FATAL_FAILURE(PresentFrame(frame));
    ASSERT_NO_FATAL_FAILURE(ExpectChangesCovered());
  }
  // The background alone differs from the last frame only where its triangle was, and
  // from itself nowhere; a write of the program's own counts as a change.
  const auto present_background = [&](bool write) {
    ASSERT_EQ(back_buffer_->Blt(kScreen, background_, kBackground, DDBLT_WAIT), Status::Ok);
    if (write) WriteAll(back_buffer_).row(599)[799] ^= 0xFFFF;
    ASSERT_EQ(primary_->Flip(nullptr, DDFLIP_WAIT), Status::Ok);
  };
  for (const bool write : {false, false, false, true, false}) {
    ASSERT_NO_FATAL_FAILURE(present_background(write));
    ASSERT_NO_FATAL_FAILURE(ExpectChangesCovered());
  }
  ASSERT_NO_FATAL_FAILURE(present_background(false));
  ASSERT_NO_FATAL_FAILURE(present_background(false));
  EXPECT_EQ(changed_, std::vector<host::PixelRect>{}) << "the same picture twice";

  // Where a frame holds another picture, or none, it cannot tell.
  const struct {
    const char* name;
    bool change_background;
    bool copy_background;
  } unknown[] = {{"a changed background", true, true}, {"a clear and no background", false, false}};
  for (const auto& c : unknown) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(PresentFrame(20));
    ASSERT_TRUE(changed_);
    if (c.change_background) WriteAll(background_).row(3)[4] ^= 0x0821;
    ASSERT_EQ(device_->Clear(0, {}, D3DCLEAR_TARGET, 0, 1.0f, 0), Status::Ok);
    const Status copied = c.copy_background
                              ? back_buffer_->Blt(kScreen, background_, kBackground, DDBLT_WAIT)
                              : Status::Ok;
    ASSERT_EQ(copied, Status::Ok);
    ASSERT_EQ(primary_->Flip(nullptr, DDFLIP_WAIT), Status::Ok);
    EXPECT_FALSE(changed_);
  }
}

}  // namespace
}  // namespace ddraw_test
