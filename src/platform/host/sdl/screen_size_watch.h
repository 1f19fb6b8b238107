// A full-screen window that follows the screen's size. SDL 2 reads an X screen's size
// once, and where no window manager runs (a kiosk, a VNC or Xephyr screen) nobody else
// resizes the window either: after `xrandr -s` the picture would be cropped, or sit in
// a corner. X says when its screen changes size; the window then takes the new size
// itself, and SDL reports that as the window's own size change, which the presenters
// already follow. Under a window manager the window manager does it, and this only
// asks for what it does anyway. On a display other than X, it does nothing.
#pragma once

#include <SDL.h>

#include <memory>

namespace host {

class ScreenSizeWatch {
 public:
  // Watches the screen of `window`, which covers it; SDL's system events are turned on.
  explicit ScreenSizeWatch(SDL_Window* window);
  ~ScreenSizeWatch();
  ScreenSizeWatch(const ScreenSizeWatch&) = delete;
  ScreenSizeWatch& operator=(const ScreenSizeWatch&) = delete;

  // Gives the window the whole screen where `event` says the screen's size changed.
  void Handle(const SDL_Event& event);

 private:
  // Moves and sizes the window to a screen of width x height.
  void Cover(int width, int height);

  struct X11;
  std::unique_ptr<X11> x11_;
};

}  // namespace host
