// Which present path the SDL host takes, from QUAVLIN_PRESENT and what the renderer probe
// found, and the reason it gives in the verbose display line.
#include "platform/host/sdl/present/present_path.h"

#include <gtest/gtest.h>

namespace host {
namespace {

constexpr auto kGpu = PresentPath::kGpuRenderer;
constexpr auto kSurface = PresentPath::kWindowSurface;

TEST(PresentPath, FollowsWhatTheRendererDrawsWithUnlessForced) {
  // The software flag is false here although llvmpipe draws on the CPU, so only the GL driver's
  // name can send this report to the window surface.
  const RendererReport llvmpipe{true,  "opengl", false, "llvmpipe (LLVM 15.0.6, 256 bits)",
                                "x11", ""};
  const RendererReport intel{true,  "opengl", false, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)",
                             "x11", ""};
  // A null setting leaves the choice to the report. The exact words gpu and software override it,
  // even against what the probe found, while GPU in capitals is not accepted: the reason says so
  // and the report decides after all. A default report counts as a probe that never answered and
  // gets the window surface.
  const struct {
    const char* setting;
    RendererReport report;
    PresentPath path;
    const char* reason;
  } cases[] = {
      {nullptr, llvmpipe, kSurface,
       "the GL driver is \"llvmpipe (LLVM 15.0.6, 256 bits)\", which draws in software"},
      {nullptr, intel, kGpu,
       "the GL driver is \"Mesa Intel(R) UHD Graphics 620 (KBL GT2)\", a GPU"},
      {nullptr,
       {true, "opengles2", false, "softpipe", "x11", ""},
       kSurface,
       "the GL driver is \"softpipe\", which draws in software"},
      {nullptr,
       {true, "software", true, "", "x11", ""},
       kSurface,
       "SDL's renderer software draws in software"},
      {nullptr,
       {true, "direct3d", false, "", "x11", ""},
       kGpu,
       "SDL's renderer direct3d draws on a GPU"},
      {nullptr, {true, "", false, "", "x11", ""}, kSurface, "SDL has no renderer for this display"},
      {nullptr, {}, kSurface, "the renderer probe did not answer"},
      {"gpu", llvmpipe, kGpu, "QUAVLIN_PRESENT=gpu"},
      {"software", intel, kSurface, "QUAVLIN_PRESENT=software"},
      {"", intel, kGpu, "the GL driver is \"Mesa Intel(R) UHD Graphics 620 (KBL GT2)\", a GPU"},
      {"GPU", llvmpipe, kSurface,
       "QUAVLIN_PRESENT=GPU is neither gpu nor software, and the GL driver is \"llvmpipe (LLVM "
       "15.0.6, 256 bits)\", which draws in software"},
  };
  // The reason is compared word for word, since it is shown to the user; it also labels a failure
  // of the path check.
  for (const auto& c : cases) {
    const PathChoice choice = ChoosePresentPath(c.setting, c.report);
    EXPECT_EQ(choice.path, c.path) << c.reason;
    EXPECT_EQ(choice.reason, c.reason);
  }
}

// The name may stand anywhere in the driver string and in any case: "Mesa X11 swrast" and
// "LLVMPIPE" both count.
TEST(PresentPath, KnowsTheSoftwareGlDrivers) {
  for (const char* software :
       {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer", "Mesa X11 swrast",
        "D3D12 (Microsoft Basic Render Driver)", "Google SwiftShader", "LLVMPIPE"}) {
    EXPECT_TRUE(SoftwareGl(software)) << software;
  }
  // Names that match no software driver count as a GPU, including the virtual adapters virgl and
  // SVGA3D.
  for (const char* gpu : {"NVIDIA GeForce RTX 3060/PCIe/SSE2", "AMD Radeon RX 6600 (radeonsi)",
                          "virgl", "SVGA3D; build: RELEASE;", "Apple M1", ""}) {
    EXPECT_FALSE(SoftwareGl(gpu)) << gpu;
  }
}

}  // namespace
}  // namespace host
