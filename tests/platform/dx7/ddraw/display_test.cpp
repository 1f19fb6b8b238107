// The display, the flipping chain, Direct3D's lists and the device set-up, in the order
// the program makes its calls and in the wrong orders it must be kept from.
#include <algorithm>
#include <vector>

#include "tests/platform/dx7/ddraw/ddraw_fixture.h"

namespace ddraw_test {
namespace {

using DisplayTest = DDrawTest;

// The program's depth-format search: the first z-only format of at least 16 bits.
DDPIXELFORMAT FindDepthFormat(Direct3D7& d3d, const std::string& guid) {
  std::shared_ptr<Direct3DEnumPixelFormats> formats;
  EXPECT_EQ(d3d.GetEnumZBufferFormats(guid, formats), Status::Ok);
  int32_t count = 0;
  EXPECT_EQ(formats->GetCount(count), Status::Ok);
  DDPIXELFORMAT format;
  // The lists count from 1, so `count` itself is the last valid index.
  for (int32_t i = 1; i <= count; ++i) {
    EXPECT_EQ(formats->GetItem(i, format), Status::Ok);
    // The flags are compared whole, so a format that also carries DDPF_STENCILBUFFER is passed
    // over. With the list that DepthFormatListInItsOrder expects, item 1 (16 bits, z only) already
    // ends the search.
    if (format.flags == DDPF_ZBUFFER && format.zBufferBitDepth >= 16) break;
  }
  return format;
}

// Each step hands the next what it needs: the chain gives the back buffer, the device list gives
// the guid, the guid selects the depth formats, and the device comes last because it needs a back
// buffer with a depth buffer attached.
TEST_F(DisplayTest, TheProgramsSetUpSequenceSucceedsAndClearFillsColourAndDepth) {
  CreateChain();
  EXPECT_TRUE(host_.display_taken());
  EXPECT_EQ(host_.display_width(), 800);
  EXPECT_EQ(host_.display_height(), 600);

  std::shared_ptr<Direct3D7> d3d;
  ASSERT_EQ(ddraw_->GetDirect3D(d3d), Status::Ok);
  std::shared_ptr<Direct3DEnumDevices> devices;
  ASSERT_EQ(d3d->GetDevicesEnum(devices), Status::Ok);
  int32_t device_count = 0;
  ASSERT_EQ(devices->GetCount(device_count), Status::Ok);
  std::string guid;
  // Asking for the item at the count takes the last device in the list, as indices run from 1.
  ASSERT_EQ(devices->GetGuid(device_count, guid), Status::Ok);
  EXPECT_EQ(guid, "IID_IDirect3DRGBDevice");

  DDSURFACEDESC2 z_desc = ZBufferDesc();
  // Only the pixel format is replaced; the 800 x 600 size and the system-memory depth caps stay as
  // ZBufferDesc set them.
  z_desc.pixelFormat = FindDepthFormat(*d3d, guid);
  EXPECT_EQ(z_desc.pixelFormat.zBufferBitDepth, 16);
  SurfacePtr z_buffer;
  ASSERT_EQ(ddraw_->CreateSurface(z_desc, z_buffer), Status::Ok);
  // Has to come before CreateDevice, which answers NoZBuffer for a back buffer without one (see
  // CallsOutOfOrderFailByName).
  ASSERT_EQ(back_buffer_->AddAttachedSurface(z_buffer), Status::Ok);
  SurfacePtr attached;
  ASSERT_EQ(back_buffer_->GetAttachedSurface(Caps(DDSCAPS_ZBUFFER), attached), Status::Ok);
  EXPECT_EQ(attached, z_buffer);

  std::shared_ptr<Direct3DDevice7> device;
  ASSERT_EQ(d3d->CreateDevice(guid, back_buffer_, device), Status::Ok);

  // Something in both buffers first, so the clear has work to show.
  WriteAll(back_buffer_).row(300)[400] = 0xFFFF;
  // Neither value is what the clear writes (0 for colour, 65535 for depth), so a clear that
  // skipped either buffer would be caught at this pixel.
  WriteAll(z_buffer).row(0)[0] = 7;
  const D3DRECT whole{0, 0, 800, 600};
  // Depth 1.0 is the far end of the range, which in 16 bits is the largest value, 65535; the
  // colour is 0, black.
  ASSERT_EQ(device->Clear(1, {&whole, 1}, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0),
            Status::Ok);
  // Fetched again, as every reader does: the clear may only be owed until then.
  const ConstPixelView color = ReadAll(back_buffer_);
  const ConstPixelView depth = ReadAll(z_buffer);
  for (int32_t y = 0; y < 600; ++y) {
    ASSERT_TRUE(std::all_of(color.row(y), color.row(y) + 800, [](uint16_t p) { return p == 0; }))
        << "colour row " << y;
    ASSERT_TRUE(
        std::all_of(depth.row(y), depth.row(y) + 800, [](uint16_t z) { return z == 65535; }))
        << "depth row " << y;
  }
}

// Climbs the set-up one step at a time. Each call is first made too early, to pin the status it
// fails with, and then the step it lacked is taken and the climb goes on.
TEST_F(DisplayTest, CallsOutOfOrderFailByName) {
  SurfacePtr surface;
  EXPECT_EQ(ddraw_->SetDisplayMode(800, 600, 16, 0, 0), Status::WrongCooperativeLevel);
  EXPECT_EQ(ddraw_->CreateSurface(PrimaryChainDesc(), surface), Status::WrongCooperativeLevel);

  ASSERT_EQ(ddraw_->SetCooperativeLevel(kWindow, DDSCL_NORMAL), Status::Ok);
  EXPECT_EQ(ddraw_->SetDisplayMode(800, 600, 16, 0, 0), Status::WrongCooperativeLevel);

  ASSERT_EQ(ddraw_->SetCooperativeLevel(kWindow, kProgramLevel), Status::Ok);
  // The level is now right but no mode has been set, so the refusal changes from
  // WrongCooperativeLevel to NoDisplay.
  EXPECT_EQ(ddraw_->CreateSurface(PrimaryChainDesc(), surface), Status::NoDisplay);
  EXPECT_FALSE(surface);
  EXPECT_FALSE(host_.display_taken());

  ASSERT_EQ(ddraw_->SetDisplayMode(800, 600, 16, 0, 0), Status::Ok);
  ASSERT_EQ(ddraw_->CreateSurface(PrimaryChainDesc(), primary_), Status::Ok);
  ASSERT_EQ(primary_->GetAttachedSurface(Caps(DDSCAPS_BACKBUFFER | DDSCAPS_3DDEVICE), back_buffer_),
            Status::Ok);

  std::shared_ptr<Direct3D7> d3d;
  ASSERT_EQ(ddraw_->GetDirect3D(d3d), Status::Ok);
  std::shared_ptr<Direct3DDevice7> device;
  // The chain is complete here, but nothing was attached to the back buffer as depth. The calls
  // after it each spoil another argument: a surface of the wrong kind, a foreign one, none at all,
  // and a device that is not offered.
  EXPECT_EQ(d3d->CreateDevice(kRgbDeviceGuid, back_buffer_, device), Status::NoZBuffer);
  EXPECT_EQ(d3d->CreateDevice(kRgbDeviceGuid, CreateColor(8, 8), device), Status::InvalidCaps);
  EXPECT_EQ(d3d->CreateDevice(kRgbDeviceGuid, std::make_shared<ForeignSurface>(), device),
            Status::InvalidObject);
  EXPECT_EQ(d3d->CreateDevice(kRgbDeviceGuid, nullptr, device), Status::InvalidObject);
  EXPECT_EQ(d3d->CreateDevice("IID_IDirect3DHALDevice", back_buffer_, device),
            Status::UnknownDevice);
  // The same pointer went through all five refused calls, so none of them may have filled it.
  EXPECT_FALSE(device);
}

TEST_F(DisplayTest, LevelsModesAndDriversOutsideTheOffer) {
  std::shared_ptr<DirectDraw7> other;
  EXPECT_EQ(dx_->DirectDrawCreate("display2", other), Status::UnknownDevice);

  struct Level {
    WindowHandle window;
    int32_t flags;
    Status expected;
  };
  // The rows share one DirectDraw object, and their order matters at the end: the last row leaves
  // it at the exclusive full-screen level. Without that, the modes below would fail with
  // WrongCooperativeLevel before their own values were judged.
  for (const Level& c : std::vector<Level>{
           {0, kProgramLevel, Status::InvalidParams},
           {kWindow, DDSCL_FULLSCREEN, Status::InvalidParams},
           {kWindow, DDSCL_EXCLUSIVE, Status::InvalidParams},
           {kWindow, kProgramLevel | DDSCL_NORMAL, Status::InvalidParams},
           {kWindow, kProgramLevel | 0x100, Status::InvalidParams},
           {kWindow, 0, Status::InvalidParams},
           {kWindow, DDSCL_NORMAL, Status::Ok},
           {kWindow, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE, Status::Ok},
       })
    EXPECT_EQ(ddraw_->SetCooperativeLevel(c.window, c.flags), c.expected)
        << "window " << c.window << " flags " << c.flags;

  struct Mode {
    int32_t width, height, bits, refresh, flags;
    Status expected;
  };
  // Each row departs from the accepted 800 x 600 x 16 with refresh 0 and flags 0 in one respect:
  // size, depth, refresh rate, flags. Unknown flags count as a bad parameter, the others as a mode
  // that is not offered.
  for (const Mode& c : std::vector<Mode>{
           {640, 480, 16, 0, 0, Status::UnsupportedMode},
           {800, 600, 32, 0, 0, Status::UnsupportedMode},
           {800, 600, 16, 60, 0, Status::UnsupportedMode},
           {800, 600, 16, 0, 1, Status::InvalidParams},
       })
    EXPECT_EQ(ddraw_->SetDisplayMode(c.width, c.height, c.bits, c.refresh, c.flags), c.expected)
        << c.width << " x " << c.height << " x " << c.bits << " @ " << c.refresh;
  EXPECT_FALSE(host_.display_taken());
}

// The cooperative level alone does not touch the host's display, so it still succeeds; the refusal
// shows at the mode switch. After it, creating the chain fails just as if no mode had been asked
// for.
TEST_F(DisplayTest, AHostWithoutADisplayFailsTheModeSwitch) {
  host_.RefuseDisplay("no screen here");
  ASSERT_EQ(ddraw_->SetCooperativeLevel(kWindow, kProgramLevel), Status::Ok);
  EXPECT_EQ(ddraw_->SetDisplayMode(800, 600, 16, 0, 0), Status::NoDisplay);
  SurfacePtr primary;
  EXPECT_EQ(ddraw_->CreateSurface(PrimaryChainDesc(), primary), Status::NoDisplay);
}

TEST_F(DisplayTest, FlipPresentsTheBackBufferAndSwapsTheMemoryBehindBothSurfaces) {
  CreateChain();
  std::vector<uint16_t> presented;
  // The pixels are copied so that they can be checked after the callback has returned. Rows keep
  // their pitch in the copy, so the index 10 * 800 + 20 used below finds pixel (20, 10) only while
  // the pitch is 800.
  host_.OnFrame([&](int, const host::Frame& frame) {
    ASSERT_EQ(frame.width, 800);
    ASSERT_EQ(frame.height, 600);
    presented.assign(frame.pixels, frame.pixels + frame.pitch * frame.height);
  });
  // The addresses identify the two memories. The surface objects stay the same through a flip, so
  // only these show which memory each one has.
  const uint16_t* const first_back = ReadAll(back_buffer_).data;
  const uint16_t* const first_front = ReadAll(primary_).data;
  ASSERT_NE(first_back, first_front);

  WriteAll(back_buffer_).row(10)[20] = 0x1234;
  ASSERT_EQ(primary_->Flip(nullptr, DDFLIP_WAIT), Status::Ok);
  ASSERT_EQ(host_.frames_presented(), 1);
  EXPECT_EQ(presented[10 * 800 + 20], 0x1234);
  EXPECT_EQ(ReadAll(primary_).data, first_back);
  EXPECT_EQ(ReadAll(back_buffer_).data, first_front);
  // The mark went to the front with its memory; the other one was never drawn into and still holds
  // 0.
  EXPECT_EQ(ReadAll(back_buffer_).row(10)[20], 0)
      << "the back buffer now draws into the other memory";

  // The back buffer as explicit target, and no flags, are the same flip.
  ASSERT_EQ(primary_->Flip(back_buffer_, 0), Status::Ok);
  // Two flips bring the first memory back behind the back buffer, while the host has just been
  // shown the unmarked one.
  EXPECT_EQ(ReadAll(back_buffer_).data, first_back);
  EXPECT_EQ(presented[10 * 800 + 20], 0);

  EXPECT_EQ(back_buffer_->Flip(nullptr, DDFLIP_WAIT), Status::InvalidCaps);
  EXPECT_EQ(CreateColor(8, 8)->Flip(nullptr, DDFLIP_WAIT), Status::InvalidCaps);
  EXPECT_EQ(primary_->Flip(CreateColor(8, 8), DDFLIP_WAIT), Status::InvalidParams);
  EXPECT_EQ(primary_->Flip(nullptr, 2), Status::InvalidParams);
  // Still the two good flips: the four refused ones presented nothing.
  EXPECT_EQ(host_.frames_presented(), 2);
}

TEST_F(DisplayTest, ReleasingDirectDrawGivesTheDisplayBackAndLosesTheChain) {
  CreateChain();
  std::shared_ptr<Direct3D7> d3d;
  ASSERT_EQ(ddraw_->GetDirect3D(d3d), Status::Ok);
  // A surface outside the chain, to tell what is lost with the display from what is not.
  SurfacePtr picture = CreateColor(16, 16);
  // Unload's order: D3D, DDraw, Dx; the surfaces stay held.
  d3d.reset();
  ddraw_.reset();
  dx_.reset();
  EXPECT_FALSE(host_.display_taken());

  EXPECT_EQ(primary_->Flip(nullptr, DDFLIP_WAIT), Status::SurfaceLost);
  const RECT whole{0, 0, 16, 16};
  // The source is still good, so the status comes from the destination, which belongs to the lost
  // chain.
  EXPECT_EQ(back_buffer_->Blt(whole, picture, whole, DDBLT_WAIT), Status::SurfaceLost);
  EXPECT_EQ(host_.frames_presented(), 0);
  // The memory is the chain's, not DirectDraw's: still there to read and write.
  WriteAll(back_buffer_).row(599)[799] = 1;
  // An off-screen surface does not depend on the display and goes on working after DirectDraw is
  // released.
  EXPECT_EQ(picture->Blt(whole, picture, whole, DDBLT_WAIT), Status::Ok);
}

TEST_F(DisplayTest, AChainStaysLostWhenTheDisplayIsTakenAgain) {
  CreateChain();
  // Falling back to the normal level gives the display up, which is what loses the chain here,
  // with DirectDraw still alive.
  ASSERT_EQ(ddraw_->SetCooperativeLevel(kWindow, DDSCL_NORMAL), Status::Ok);
  EXPECT_FALSE(host_.display_taken());
  TakeDisplay();
  EXPECT_TRUE(host_.display_taken());
  // The display is held again, yet the old primary stays lost. The fresh chain below flips, so the
  // loss belongs to the old surfaces and not to the display.
  EXPECT_EQ(primary_->Flip(nullptr, DDFLIP_WAIT), Status::SurfaceLost);

  SurfacePtr fresh;
  ASSERT_EQ(ddraw_->CreateSurface(PrimaryChainDesc(), fresh), Status::Ok);
  EXPECT_EQ(fresh->Flip(nullptr, DDFLIP_WAIT), Status::Ok);
}

TEST_F(DisplayTest, DeviceListHoldsTheRgbDeviceOnly) {
  std::shared_ptr<Direct3D7> d3d;
  ASSERT_EQ(ddraw_->GetDirect3D(d3d), Status::Ok);
  std::shared_ptr<Direct3DEnumDevices> devices;
  ASSERT_EQ(d3d->GetDevicesEnum(devices), Status::Ok);
  int32_t count = 0;
  ASSERT_EQ(devices->GetCount(count), Status::Ok);
  EXPECT_EQ(count, 1);
  // Filled beforehand so that the check below can see that a refused index leaves the output
  // alone. Indices 0 and 2 lie on either side of the only valid one.
  std::string guid = "unchanged";
  EXPECT_EQ(devices->GetGuid(0, guid), Status::IndexOutOfRange);
  EXPECT_EQ(devices->GetGuid(2, guid), Status::IndexOutOfRange);
  EXPECT_EQ(guid, "unchanged");
  ASSERT_EQ(devices->GetGuid(1, guid), Status::Ok);
  EXPECT_EQ(guid, "IID_IDirect3DRGBDevice");
}

TEST_F(DisplayTest, DepthFormatListInItsOrder) {
  std::shared_ptr<Direct3D7> d3d;
  ASSERT_EQ(ddraw_->GetDirect3D(d3d), Status::Ok);
  std::shared_ptr<Direct3DEnumPixelFormats> formats;
  EXPECT_EQ(d3d->GetEnumZBufferFormats("IID_IDirect3DHALDevice", formats), Status::UnknownDevice);
  ASSERT_EQ(d3d->GetEnumZBufferFormats(kRgbDeviceGuid, formats), Status::Ok);

  struct Expected {
    int32_t flags, z_bits, stencil_bits, z_mask, stencil_mask;
  };
  // A mask of -1 is all 32 bits set, as the fields are signed. In the last format depth takes the
  // low 24 bits and stencil the high 8, so the masks do not overlap.
  const std::vector<Expected> expected = {
      {DDPF_ZBUFFER, 16, 0, 0xFFFF, 0},
      {DDPF_ZBUFFER, 24, 0, 0xFFFFFF, 0},
      {DDPF_ZBUFFER, 32, 0, -1, 0},
      {DDPF_ZBUFFER | DDPF_STENCILBUFFER, 24, 8, 0xFFFFFF, static_cast<int32_t>(0xFF000000u)},
  };
  int32_t count = 0;
  ASSERT_EQ(formats->GetCount(count), Status::Ok);
  // ASSERT, because the loop uses the count to index `expected`, and a longer list would run past
  // its end.
  ASSERT_EQ(count, 4);
  for (int32_t i = 1; i <= count; ++i) {
    DDPIXELFORMAT format;
    ASSERT_EQ(formats->GetItem(i, format), Status::Ok);
    const Expected& e = expected[i - 1];
    EXPECT_EQ(format.size, static_cast<int32_t>(sizeof(DDPIXELFORMAT))) << "item " << i;
    EXPECT_EQ(format.flags, e.flags) << "item " << i;
    EXPECT_EQ(format.zBufferBitDepth, e.z_bits) << "item " << i;
    EXPECT_EQ(format.stencilBitDepth, e.stencil_bits) << "item " << i;
    EXPECT_EQ(format.zBitMask, e.z_mask) << "item " << i;
    EXPECT_EQ(format.stencilBitMask, e.stencil_mask) << "item " << i;
  }
  DDPIXELFORMAT format;
  // 0 and 5 are the nearest indices outside 1 to 4.
  EXPECT_EQ(formats->GetItem(0, format), Status::IndexOutOfRange);
  EXPECT_EQ(formats->GetItem(5, format), Status::IndexOutOfRange);
}

}  // namespace
}  // namespace ddraw_test
