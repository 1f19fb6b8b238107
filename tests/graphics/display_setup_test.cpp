/*
 * Checks how the program sets up the display, picks a device and a depth format, and clears each
 * frame. The fake factory's answers are changed before a run, and the recorded calls then show
 * which choice the program made from them. The choice is visible in later calls too: the device
 * identifier is passed on to the depth format query and to CreateDevice, and the chosen format
 * ends up in the description of the second surface created.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/program_run.h"

namespace program_test {
namespace {

using dx7::DDPIXELFORMAT;
using dx7::Status;
using testing::ElementsAre;

// The start-up calls up to the device's creation, the display and device set-up.
std::vector<support::Call> SetUpCalls(const ProgramRun& run) {
  std::vector<support::Call> calls = run.StartUp();
  const auto device = std::find_if(calls.begin(), calls.end(), [](const support::Call& call) {
    return call.operation == "CreateDevice";
  });
  // Keeps CreateDevice itself and drops what follows. If the device was never created, nothing is
  // erased and the full list goes to the comparison.
  calls.erase(device == calls.end() ? device : device + 1, calls.end());
  return calls;
}

TEST(DisplaySetUp, MakesItsCallsInOrderWithTheirValues) {
  ProgramRun run;
  ASSERT_EQ(run.RunFrames(1), 0) << run.stderr_text;
  EXPECT_THAT(Texts(SetUpCalls(run)),
              ElementsAre(R"(Dx.DirectDrawCreate(""))", "DDraw.SetCooperativeLevel(1, 19)",
                          "DDraw.SetDisplayMode(800, 600, 16, 0, 0)",
                          "DDraw.CreateSurface({flags=0x21 backBufferCount=1 caps={caps=0x2218}})",
                          "Primary.GetAttachedSurface({caps=0x2004})", "DDraw.GetDirect3D()",
                          "D3D.GetDevicesEnum()", "DeviceEnum.GetCount()", "DeviceEnum.GetGuid(1)",
                          R"(D3D.GetEnumZBufferFormats("IID_IDirect3DRGBDevice"))",
                          "ZFormats.GetCount()", "ZFormats.GetItem(1)",
                          "DDraw.CreateSurface({flags=0x1007 height=600 width=800 "
                          "pixelFormat={size=32 flags=0x400 zBufferBitDepth=16 zBitMask=0xffff} "
                          "caps={caps=0x20800}})",
                          "BackBuffer.AddAttachedSurface(ZBuffer)",
                          R"(D3D.CreateDevice("IID_IDirect3DRGBDevice", BackBuffer))"));
}

// A device list and what must come of it. The index counts from 1, as GetGuid does, so in a list
// of two the last is 2.
struct DeviceCase {
  const char* name;
  std::vector<std::string> devices;
  int32_t chosen_index;
  std::string chosen;
  int32_t z_buffer_caps;
};

TEST(DisplaySetUp, ChoosesTheLastDeviceAndPlacesTheDepthBufferByItsIdentifier) {
  // Only the exact text IID_IDirect3DRGBDevice leads to 0x20800; another letter case or a trailing
  // space gives 0x24000, like any other device. The second case shows that the chosen device
  // decides this, not the mere presence of that name in the list.
  const std::vector<DeviceCase> cases{
      {"software device last",
       {"IID_IDirect3DHALDevice", "IID_IDirect3DRGBDevice"},
       2,
       "IID_IDirect3DRGBDevice",
       0x20800},
      {"software device earlier, not last",
       {"IID_IDirect3DRGBDevice", "IID_IDirect3DHALDevice"},
       2,
       "IID_IDirect3DHALDevice",
       0x24000},
      {"list of one", {"IID_IDirect3DTnLHalDevice"}, 1, "IID_IDirect3DTnLHalDevice", 0x24000},
      {"other letter case", {"iid_idirect3drgbdevice"}, 1, "iid_idirect3drgbdevice", 0x24000},
      {"trailing space", {"IID_IDirect3DRGBDevice "}, 1, "IID_IDirect3DRGBDevice ", 0x24000},
  };
  for (const DeviceCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    run.factory.answers().devices = c.devices;
    ASSERT_EQ(run.RunFrames(1), 0) << run.stderr_text;
    const std::string guid = "\"" + c.chosen + "\"";
    EXPECT_THAT(run.factory.Texts({"GetGuid", "GetEnumZBufferFormats", "CreateDevice"}),
                ElementsAre("DeviceEnum.GetGuid(" + std::to_string(c.chosen_index) + ")",
                            "D3D.GetEnumZBufferFormats(" + guid + ")",
                            "D3D.CreateDevice(" + guid + ", BackBuffer)"));
    const auto surfaces = run.factory.Calls("CreateSurface");
    // The first surface is the primary with its back buffer, the second the depth buffer.
    ASSERT_EQ(surfaces.size(), 2u);
    EXPECT_EQ(surfaces[1].Get<dx7::DDSURFACEDESC2>().caps.caps, c.z_buffer_caps);
  }
}

// The program uses the count as the index of the last device. With an empty list that is 0, below
// the first valid index, and the failed lookup ends the run.
TEST(DisplaySetUp, AnEmptyDeviceListFailsAtIndexZero) {
  ProgramRun run;
  run.factory.answers().devices = {};
  EXPECT_EQ(run.RunFrames(1), 1);
  EXPECT_EQ(run.LastCall().Text(), "DeviceEnum.GetGuid(0)");
  EXPECT_EQ(run.stderr_text, ErrorLine(Status::IndexOutOfRange));
}

DDPIXELFORMAT ZOnly(int32_t bits) {
  return DDPIXELFORMAT{.size = 32, .flags = dx7::DDPF_ZBUFFER, .zBufferBitDepth = bits};
}

DDPIXELFORMAT ZWithStencil(int32_t z_bits, int32_t stencil_bits) {
  return DDPIXELFORMAT{.size = 32,
                       .flags = dx7::DDPF_ZBUFFER | dx7::DDPF_STENCILBUFFER,
                       .zBufferBitDepth = z_bits,
                       .stencilBitDepth = stencil_bits};
}

// A list of depth formats, the one that must reach the depth buffer, and the number of GetItem
// calls the search may need, which shows whether it stopped at the first match.
struct DepthCase {
  const char* name;
  std::vector<DDPIXELFORMAT> listed;
  DDPIXELFORMAT used;
  int items_fetched;
};

TEST(DisplaySetUp, DepthFormatSearchTakesTheFirstZOnlyFormatOfSixteenBitsOrMore) {
  // A format passes with at least 16 depth bits and no stencil flag. For 15 then 24, the first is
  // fetched and rejected and the second taken, so two items are fetched. When none passes, the
  // last one fetched stays in use, and an empty list leaves the format all zero without ending the
  // run.
  const std::vector<DepthCase> cases{
      {"first wins though shallower ones follow", {ZOnly(32), ZOnly(16)}, ZOnly(32), 1},
      {"none passes: the last is used", {ZOnly(8), ZWithStencil(24, 8)}, ZWithStencil(24, 8), 2},
      {"exactly 16 passes", {ZOnly(16), ZOnly(24)}, ZOnly(16), 1},
      {"15 does not", {ZOnly(15), ZOnly(24)}, ZOnly(24), 2},
      {"stencil bits never pass", {ZWithStencil(24, 8), ZOnly(16)}, ZOnly(16), 2},
      {"empty list: all zero", {}, DDPIXELFORMAT{}, 0},
  };
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    run.factory.answers().depth_formats = c.listed;
    ASSERT_EQ(run.RunFrames(1), 0) << run.stderr_text;
    // The object's name is part of the filter because the device list has a GetCount of its own.
    EXPECT_EQ(run.factory.Calls("ZFormats.GetCount").size(), 1u);
    EXPECT_EQ(run.factory.Calls("GetItem").size(), static_cast<size_t>(c.items_fetched));
    // at() throws if there is no second surface, where plain indexing would read past the end.
    const auto z_buffer = run.factory.Calls("CreateSurface").at(1).Get<dx7::DDSURFACEDESC2>();
    // Compares the whole format, so fields that take no part in the search must be carried over
    // unchanged as well.
    EXPECT_TRUE(support::SameBits(z_buffer.pixelFormat, c.used))
        << support::PixelFormatText(z_buffer.pixelFormat);
  }
}

TEST(ClearFrame, ClearsTheWholeBackBufferAndDepthBufferFirstInEveryFrame) {
  ProgramRun run;
  ASSERT_EQ(run.RunFrames(3), 0) << run.stderr_text;
  const auto frames = run.Frames();
  ASSERT_EQ(frames.size(), 3u);
  for (const auto& frame : frames) {
    // Being the first call of the frame matters: anything drawn before the clear would be wiped
    // out.
    EXPECT_EQ(frame.front().Text(), "Device.Clear(1, {[0, 0, 800, 600]}, 3, 0, 1, 0)");
    EXPECT_EQ(frame.front().Get<std::vector<dx7::D3DRECT>>().size(), 1u);
  }
  // Three clears in three frames rule out a second clear within a frame and one during start-up.
  EXPECT_EQ(run.factory.Calls("Clear").size(), 3u);
}

}  // namespace
}  // namespace program_test
