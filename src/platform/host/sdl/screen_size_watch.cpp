#include "platform/host/sdl/screen_size_watch.h"

#include <optional>

#include "platform/host/sdl/x11_window.h"

namespace host {

#ifdef SDL_VIDEO_DRIVER_X11

struct ScreenSizeWatch::X11 : X11Window {
  long root_events = 0;  // what was asked of the root window before: SDL's
};

ScreenSizeWatch::ScreenSizeWatch(SDL_Window* window) {
  const std::optional<X11Window> on_x11 = X11WindowOf(window);
  // The root window spans the whole screen, displays side by side included: it stands
  // for the window's display only where there is no other.
  if (!on_x11 || SDL_GetNumVideoDisplays() != 1) return;
  auto x11 = std::make_unique<X11>(X11{*on_x11});
  XWindowAttributes root{};
  if (XGetWindowAttributes(x11->display, x11->root, &root) == 0) return;
  x11->root_events = root.your_event_mask;
  // A change of the root window's size is the screen's, however it was made.
  XSelectInput(x11->display, x11->root, x11->root_events | StructureNotifyMask);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  x11_ = std::move(x11);
  // The screen may have changed since SDL read its size, before anything was watched;
  // asked after the selection, the size is the one every later change starts from.
  if (XGetWindowAttributes(x11_->display, x11_->root, &root) != 0) Cover(root.width, root.height);
}

ScreenSizeWatch::~ScreenSizeWatch() {
  if (x11_ == nullptr) return;
  SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
  XSelectInput(x11_->display, x11_->root, x11_->root_events);
}

void ScreenSizeWatch::Handle(const SDL_Event& event) {
  if (x11_ == nullptr || event.type != SDL_SYSWMEVENT ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return;
  }
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type == ConfigureNotify && x.xconfigure.window == x11_->root)
    Cover(x.xconfigure.width, x.xconfigure.height);
}

void ScreenSizeWatch::Cover(int width, int height) {
  XMoveResizeWindow(x11_->display, x11_->window, 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  XFlush(x11_->display);
}

#else

struct ScreenSizeWatch::X11 {};
ScreenSizeWatch::ScreenSizeWatch(SDL_Window*) {}
ScreenSizeWatch::~ScreenSizeWatch() = default;
void ScreenSizeWatch::Handle(const SDL_Event&) {}
void ScreenSizeWatch::Cover(int, int) {}

#endif

}  // namespace host
