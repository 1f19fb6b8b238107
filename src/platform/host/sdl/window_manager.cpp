/*
 * Reads the X root window's event masks to learn whether a window manager runs; builds of SDL
 * without X11 answer false.
 */
#include "platform/host/sdl/window_manager.h"

#include <optional>

#include "platform/host/sdl/x11_window.h"

namespace host {

#ifdef SDL_VIDEO_DRIVER_X11

bool NoWindowManager(SDL_Window* window) {
  const std::optional<X11Window> x11 = X11WindowOf(window);
  XWindowAttributes root{};
  if (!x11 || XGetWindowAttributes(x11->display, x11->root, &root) == 0) return false;
  // all_event_masks joins every client's selections; your_event_mask would show only this
  // program's own.
  return (root.all_event_masks & SubstructureRedirectMask) == 0;
}

#else

bool NoWindowManager(SDL_Window*) { return false; }

#endif

}  // namespace host
