// The X display and window behind an SDL window, where SDL drives X: for the few things
// the host asks of X itself (window_manager.h, screen_size_watch.h).
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <optional>

namespace host {

#ifdef SDL_VIDEO_DRIVER_X11

struct X11Window {
  Display* display = nullptr;
  Window window = 0;
  Window root = 0;  // of the window's screen
};

// nullopt where the window is not on X.
inline std::optional<X11Window> X11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  Display* display = info.info.x11.display;
  return X11Window{display, info.info.x11.window, DefaultRootWindow(display)};
}

#endif

}  // namespace host
