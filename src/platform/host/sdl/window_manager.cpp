#include "platform/host/sdl/window_manager.h"

#include <SDL_syswm.h>

namespace host {

#ifdef SDL_VIDEO_DRIVER_X11

bool NoWindowManager(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  XWindowAttributes root{};
  if (XGetWindowAttributes(display, DefaultRootWindow(display), &root) == 0) return false;
  return (root.all_event_masks & SubstructureRedirectMask) == 0;
}

#else

bool NoWindowManager(SDL_Window*) { return false; }

#endif

}  // namespace host
