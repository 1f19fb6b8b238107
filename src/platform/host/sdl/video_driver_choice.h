// Which of SDL's video drivers to let probe for a display, from what the environment
// names. Only a named display is probed: SDL left to itself tries each driver in turn,
// and Wayland's library, probed with no Wayland display named, writes its own complaint
// on stderr ahead of the program's one line. The choice also says, in the program's
// words, what failed where none of them starts.
#pragma once

#include <string>

#include "platform/host/sdl/present/present_path.h"

namespace host {

// SDL's driver for a console without X or Wayland, where the system has one: KMS/DRM
// on Linux. Elsewhere the choice is SDL's own (empty).
#ifdef __linux__
constexpr const char* kConsoleVideoDriver = "kmsdrm";
#else
constexpr const char* kConsoleVideoDriver = "";
#endif

// The variables as getenv gives them, nullptr where unset, and the system's console.
struct DisplayEnvironment {
  const char* video_driver = nullptr;     // SDL_VIDEODRIVER
  const char* x_display = nullptr;        // DISPLAY
  const char* wayland_display = nullptr;  // WAYLAND_DISPLAY
  const char* runtime_dir = nullptr;      // XDG_RUNTIME_DIR
  const char* console_driver = kConsoleVideoDriver;
};

DisplayEnvironment CurrentDisplayEnvironment();

struct VideoDriverChoice {
  // For SDL_HINT_VIDEODRIVER, in the order to try; empty where the user's own
  // SDL_VIDEODRIVER stands, or where nothing is worth trying (`probe` false).
  std::string drivers;
  bool probe = true;
  // Why there is no display, should the drivers fail (or nothing be tried).
  std::string failure;
};

VideoDriverChoice ChooseVideoDrivers(const DisplayEnvironment& environment);

// Whether the demo should wait for the renderer probe's report before it starts SDL's
// video itself: where the first driver is Wayland's (DriversAfterProbe).
bool ProbeFirst(const std::string& drivers);

struct DriverVerdict {
  std::string drivers;  // what to start, in the order to try
  std::string note;     // why the list changed, for the verbose display line; "" if not
  std::string failure;  // where nothing is left worth starting, why
};

// What a probe of `drivers` (renderer_probe.h) says about starting them here. A driver
// whose probe died of a signal would kill the demo alike (SDL 2.26's Wayland driver on a
// compositor without a renderer): the next one is tried instead. SDL gives a Wayland
// window no surface of its own, so where the only renderer draws in software, Wayland
// would go through SDL's GL renderer at most of a core, and XWayland, where the session
// has it, is taken instead; where it has none, the note says so, and the host draws
// through Wayland's shared memory (present/software_presenter.h).
DriverVerdict DriversAfterProbe(const std::string& drivers, const RendererReport& report);

}  // namespace host
