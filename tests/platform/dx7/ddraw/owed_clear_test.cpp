// DirectDraw's surfaces owe a whole clear until somebody needs the pixels: Blt over all
// of them never writes it, Blt over part keeps it beside the copy, a Blt from such a
// surface copies the clear, and in the flipping chain the clear goes with its memory.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/dx7/device/create_device.h"
#include "platform/dx7/pixel_format.h"
#include "tests/platform/dx7/ddraw/ddraw_fixture.h"

namespace ddraw_test {
namespace {

constexpr int32_t kClearColor = 0x00FF8040;
constexpr uint16_t kClear565 = Pack565(31, 32, 8);  // 0x00FF8040, each channel rounded

class OwedClearTest : public DDrawTest {
 protected:
  // A render target with its depth buffer and a device on it.
  SurfacePtr CreateTarget(int32_t width, int32_t height) {
    SurfacePtr target = CreateColor(width, height, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE);
    SurfacePtr depth;
    EXPECT_EQ(ddraw_->CreateSurface(ZBufferDesc(width, height), depth), Status::Ok);
    EXPECT_EQ(target->AddAttachedSurface(depth), Status::Ok);
    EXPECT_EQ(CreateRgbDevice(Software(target), device_), Status::Ok);
    return target;
  }

  void ClearColor() {
    ASSERT_EQ(device_->Clear(0, {}, D3DCLEAR_TARGET, kClearColor, 0, 0), Status::Ok);
  }

  static bool Owes(const SurfacePtr& surface) { return Software(surface)->Memory().OwesFill(); }

  static std::vector<uint16_t> Pixels(const SurfacePtr& surface) {
    const ConstPixelView view = ReadAll(surface);
    std::vector<uint16_t> pixels;
    for (int32_t y = 0; y < view.height; ++y)
      pixels.insert(pixels.end(), view.row(y), view.row(y) + view.width);
    return pixels;
  }

  SurfacePtr PatternSurface(int32_t width, int32_t height) {
    SurfacePtr surface = CreateColor(width, height);
    const PixelView view = WriteAll(surface);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) view.row(y)[x] = static_cast<uint16_t>(x * 2027 ^ y * 59);
    return surface;
  }

  std::shared_ptr<Direct3DDevice7> device_;
};

TEST_F(OwedClearTest, AClearIsOwedAndReadsAsWritten) {
  SurfacePtr target = CreateTarget(100, 30);
  ClearColor();
  EXPECT_TRUE(Owes(target));
  const std::vector<uint16_t> pixels = Pixels(target);
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint16_t p) { return p == kClear565; }));
  EXPECT_FALSE(Owes(target)) << "reading paid it";
}

TEST_F(OwedClearTest, BltOverAnOwedClearShowsTheCopyAndTheClearAroundIt) {
  struct Case {
    std::string name;
    RECT dest;
    bool still_owed;
  };
  const std::vector<Case> cases = {
      {"over the whole surface", RECT{0, 0, 200, 150}, false},
      {"over part of it", RECT{30, 20, 171, 97}, true},
  };
  const RECT sourceRect{0, 0, 40, 30};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SurfacePtr source = PatternSurface(40, 30);
    // The same copy onto memory that already holds the clear's colour.
    SurfacePtr expected = CreateColor(200, 150);
    const PixelView plain = WriteAll(expected);
    for (int32_t y = 0; y < plain.height; ++y) std::fill_n(plain.row(y), plain.width, kClear565);
    ASSERT_EQ(expected->Blt(c.dest, source, sourceRect, DDBLT_WAIT), Status::Ok);

    SurfacePtr target = CreateTarget(200, 150);
    ClearColor();
    ASSERT_EQ(target->Blt(c.dest, source, sourceRect, DDBLT_WAIT), Status::Ok);
    EXPECT_EQ(Owes(target), c.still_owed);
    EXPECT_EQ(Pixels(target), Pixels(expected));
  }
}

TEST_F(OwedClearTest, BltFromASurfaceThatOwesItsClearCopiesTheClear) {
  SurfacePtr source = CreateTarget(64, 48);
  ClearColor();
  SurfacePtr dest = PatternSurface(64, 48);
  const RECT whole{0, 0, 64, 48};
  ASSERT_EQ(dest->Blt(whole, source, whole, DDBLT_WAIT), Status::Ok);
  const std::vector<uint16_t> pixels = Pixels(dest);
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint16_t p) { return p == kClear565; }));

  // Onto itself, part over part: the copy reads the clear, not the memory beneath it.
  const PixelView beneath = WriteAll(source);
  for (int32_t y = 0; y < beneath.height; ++y) std::fill_n(beneath.row(y), beneath.width, 0x0F0F);
  ClearColor();
  ASSERT_EQ(source->Blt(RECT{0, 0, 32, 24}, source, RECT{32, 24, 64, 48}, DDBLT_WAIT), Status::Ok);
  const std::vector<uint16_t> self = Pixels(source);
  EXPECT_TRUE(std::all_of(self.begin(), self.end(), [](uint16_t p) { return p == kClear565; }));
}

TEST_F(OwedClearTest, TheFlippingChainsClearGoesWithItsMemory) {
  CreateChain();
  SurfacePtr depth;
  ASSERT_EQ(ddraw_->CreateSurface(ZBufferDesc(), depth), Status::Ok);
  ASSERT_EQ(back_buffer_->AddAttachedSurface(depth), Status::Ok);
  ASSERT_EQ(CreateRgbDevice(Software(back_buffer_), device_), Status::Ok);
  std::vector<uint16_t> presented;
  host_.OnFrame([&](int, const host::Frame& frame) {
    presented.assign(frame.pixels, frame.pixels + frame.pitch * frame.height);
  });
  auto all = [](const std::vector<uint16_t>& pixels, uint16_t value) {
    return std::all_of(pixels.begin(), pixels.end(), [=](uint16_t p) { return p == value; });
  };

  // The back buffer's memory has something of its own before the clear is owed to it.
  WriteAll(back_buffer_).row(10)[20] = 0x1234;
  ClearColor();
  ASSERT_EQ(primary_->Flip(nullptr, DDFLIP_WAIT), Status::Ok);
  EXPECT_TRUE(all(presented, kClear565)) << "the presented memory pays what it owes";
  EXPECT_FALSE(Owes(back_buffer_)) << "the other memory was never cleared";
  EXPECT_TRUE(all(Pixels(back_buffer_), 0));

  ASSERT_EQ(device_->Clear(0, {}, D3DCLEAR_TARGET, 0x000000FF, 0, 0), Status::Ok);
  EXPECT_TRUE(Owes(back_buffer_));
  EXPECT_FALSE(Owes(primary_));
  ASSERT_EQ(primary_->Flip(nullptr, DDFLIP_WAIT), Status::Ok);
  EXPECT_TRUE(all(presented, 0x001F));
  EXPECT_TRUE(all(Pixels(back_buffer_), kClear565)) << "the first memory, back behind";
}

}  // namespace
}  // namespace ddraw_test
