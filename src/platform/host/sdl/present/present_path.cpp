/*
 * Turns the setting and the probe's report into a path and the reason for it. A setting of exactly
 * "gpu" or "software" decides alone, whatever the report says. Otherwise the report is tested in
 * order: no answer, no renderer, SDL's software flag, then the GL driver's name, and the first
 * match decides.
 */
#include "platform/host/sdl/present/present_path.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace host {

namespace {

// Mesa's software rasterisers (llvmpipe, softpipe, the old swrast, "Software
// Rasterizer"), Windows' Basic Render Driver and its GL 1.1 of old ("GDI Generic"), and
// Google's SwiftShader.
constexpr const char* kSoftwareGlNames[] = {
    "llvmpipe",    "softpipe",   "swrast", "software rasterizer", "basic render driver",
    "gdi generic", "swiftshader"};

// The lambda takes unsigned char because tolower is undefined for the negative values that bytes
// above 127 may have as plain char.
std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

PathChoice FromReport(const RendererReport& report) {
  if (!report.answered) return {PresentPath::kWindowSurface, "the renderer probe did not answer"};
  if (report.renderer.empty())
    return {PresentPath::kWindowSurface, "SDL has no renderer for this display"};
  if (report.software) {
    return {PresentPath::kWindowSurface,
            "SDL's renderer " + report.renderer + " draws in software"};
  }
  // With no GL name to check, SDL's own flag, already tested above, is all there is to go by.
  if (report.gl_driver.empty())
    return {PresentPath::kGpuRenderer, "SDL's renderer " + report.renderer + " draws on a GPU"};
  const std::string driver = "the GL driver is \"" + report.gl_driver + "\"";
  if (SoftwareGl(report.gl_driver))
    return {PresentPath::kWindowSurface, driver + ", which draws in software"};
  return {PresentPath::kGpuRenderer, driver + ", a GPU"};
}

}  // namespace

// Finds a name anywhere in the string, so "llvmpipe (LLVM, 256 bits)" matches; entries in the
// table must be lower case.
bool SoftwareGl(const std::string& gl_driver) {
  const std::string lowered = Lowered(gl_driver);
  return std::any_of(std::begin(kSoftwareGlNames), std::end(kSoftwareGlNames),
                     [&](const char* name) { return lowered.find(name) != std::string::npos; });
}

std::optional<PresentPath> ForcedPresentPath(const char* setting) {
  if (setting == nullptr) return std::nullopt;
  if (std::strcmp(setting, "gpu") == 0) return PresentPath::kGpuRenderer;
  if (std::strcmp(setting, "software") == 0) return PresentPath::kWindowSurface;
  return std::nullopt;
}

PathChoice ChoosePresentPath(const char* setting, const RendererReport& report) {
  if (const std::optional<PresentPath> forced = ForcedPresentPath(setting))
    return {*forced, "QUAVLIN_PRESENT=" + std::string(setting)};
  PathChoice choice = FromReport(report);
  // An empty setting counts as unset; any other unknown value, "GPU" included, is mentioned but
  // changes only the reason.
  if (setting != nullptr && *setting != '\0') {
    choice.reason = "QUAVLIN_PRESENT=" + std::string(setting) +
                    " is neither gpu nor software, and " + choice.reason;
  }
  return choice;
}

}  // namespace host
