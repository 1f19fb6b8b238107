#include "platform/host/sdl/video_driver_choice.h"

#include <cstdlib>
#include <string>

namespace host {

namespace {

bool Named(const char* value) { return value != nullptr && *value != '\0'; }

bool Absolute(const char* path) { return path != nullptr && path[0] == '/'; }

std::string Quoted(const char* value) { return '"' + std::string(value) + '"'; }

}  // namespace

DisplayEnvironment CurrentDisplayEnvironment() {
  return {std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
          std::getenv("XDG_RUNTIME_DIR")};
}

VideoDriverChoice ChooseVideoDrivers(const DisplayEnvironment& environment) {
  if (Named(environment.video_driver)) {
    return {"", true,
            "the video driver SDL_VIDEODRIVER names (" + Quoted(environment.video_driver) +
                ") does not start"};
  }
#ifdef _WIN32
  // The desktop is Windows' own: wine, for one, hands Linux's DISPLAY on to its
  // programs, which name nothing here.
  return {"windows", true, "cannot open the Windows desktop"};
#endif
  const bool x_named = Named(environment.x_display);
  const bool wayland_named = Named(environment.wayland_display);
  if (!x_named && !wayland_named) {
    const std::string unnamed = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    // Only a console can show the picture then; on a system whose desktop is neither X
    // nor Wayland, whatever SDL finds there.
    if (Named(environment.console_driver)) return {environment.console_driver, true, unnamed};
    return {"", true, "SDL finds no display, and " + unnamed};
  }
  VideoDriverChoice choice{"", true, ""};
  if (wayland_named) {
    const std::string name = Quoted(environment.wayland_display);
    // A socket name that is not a path lies in XDG_RUNTIME_DIR; without that folder
    // Wayland's library says so on stderr, and connects nowhere.
    if (Absolute(environment.wayland_display) || Absolute(environment.runtime_dir)) {
      choice.drivers = "wayland";
      choice.failure = "cannot connect to the Wayland display " + name;
    } else {
      choice.failure = "the Wayland display " + name + " needs XDG_RUNTIME_DIR, which is not set";
    }
  }
  if (x_named) {
    if (!choice.drivers.empty()) choice.drivers += ",";
    choice.drivers += "x11";
    if (!choice.failure.empty()) choice.failure += ", and ";
    choice.failure += "cannot open the X display " + Quoted(environment.x_display);
  }
  choice.probe = !choice.drivers.empty();
  return choice;
}

bool ProbeFirst(const std::string& drivers) { return drivers.rfind("wayland", 0) == 0; }

DriverVerdict DriversAfterProbe(const std::string& drivers, const RendererReport& report) {
  const size_t comma = drivers.find(',');
  const std::string first = drivers.substr(0, comma);
  const std::string rest = comma == std::string::npos ? "" : drivers.substr(comma + 1);
  if (!report.crash.empty()) {
    const std::string died = "SDL's " + first + " video driver " + report.crash + " as it starts";
    if (rest.empty()) return {"", "", died};
    return {rest, died + ", so " + rest + " is used", ""};
  }
  const bool software = ChoosePresentPath(nullptr, report).path == PresentPath::kWindowSurface;
  if (!report.answered || report.video_driver != "wayland" || !software) return {drivers, "", ""};
  const std::string why =
      "SDL gives a Wayland window no surface of its own, and SDL's "
      "renderer on this display draws in software";
  if (rest.find("x11") != std::string::npos) return {"x11", "through XWayland: " + why, ""};
  return {drivers, "not through XWayland, which the session does not offer (DISPLAY is not set)",
          ""};
}

}  // namespace host
