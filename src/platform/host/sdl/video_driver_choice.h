// Which of SDL's video drivers to let probe for a display, from what the environment
// names. Only a named display is probed: SDL left to itself tries each driver in turn,
// and Wayland's library, probed with no Wayland display named, writes its own complaint
// on stderr ahead of the program's one line. The choice also says, in the program's
// words, what failed where none of them starts.
#pragma once

#include <string>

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

}  // namespace host
