// Which way the SDL host shows its frames. Where SDL's renderer draws on a GPU, through
// it: the GPU scales the frame and waits for the vertical refresh at little cost to the
// processor. Where the only renderer is a software one (a virtual or remote display, a
// machine whose GPU driver is missing), SDL's renderers cost far more than the frame
// itself, on a GL such as llvmpipe most of all: the host then scales the frame itself
// into the window's own surface.
//
// Decided from what SDL and its GL driver report (renderer_probe.h); QUAVLIN_PRESENT=gpu
// or =software forces either way, for tests and for comparing the two.
#pragma once

#include <optional>
#include <string>

namespace host {

enum class PresentPath { kGpuRenderer, kWindowSurface };

// What SDL's renderer for the display is, as a probe found it.
struct RendererReport {
  bool answered = false;     // whether the probe said anything at all
  std::string renderer;      // SDL's name for it, "" where SDL has none for this display
  bool software = false;     // SDL's own flag for a renderer that draws in software
  std::string gl_driver;     // GL_RENDERER, for the renderers that draw through GL
  std::string video_driver;  // the video driver SDL started, "" where none did
  std::string crash;         // how the probe ended where it crashed before it answered
};

struct PathChoice {
  PresentPath path = PresentPath::kWindowSurface;
  std::string reason;  // for the verbose display line
};

// Whether a GL_RENDERER string names a GL that draws in software.
bool SoftwareGl(const std::string& gl_driver);

// The path QUAVLIN_PRESENT (as getenv gives it) forces, where it names one.
std::optional<PresentPath> ForcedPresentPath(const char* setting);

// From QUAVLIN_PRESENT and, where it forces nothing, the probe's report.
PathChoice ChoosePresentPath(const char* setting, const RendererReport& report);

}  // namespace host
