// Whether anybody manages the windows of the screen a window is on. Where nobody does
// (an X server with no window manager: Xvfb, a kiosk, a bare VNC screen), a request to
// show a window full-screen has nobody to act on it, yet SDL 2 waits up to 100 ms for
// the window to move after each such request (at the window's start and again at its
// end) before it gives up. A borderless window at the screen's bounds covers the
// screen there just as well, at no wait.
#pragma once

#include <SDL.h>

namespace host {

// True only on an X screen where no client redirects the root window's children, as a
// window manager (and only one) does; false on any other display.
bool NoWindowManager(SDL_Window* window);

}  // namespace host
