// Frames through Wayland shared-memory buffers, for a Wayland window on a display
// without a GPU. SDL gives such a window no surface of its own and, with no renderer
// made for it, draws nothing to its wl_surface: the host scales each frame itself into
// one of two buffers (double-buffered: the compositor may read the one shown until it
// releases it), attaches it, marks as damaged only the part that changed, and commits.
// No vsync: the frame-rate cap paces it.
//
// Each buffer is behind by whatever changed since it was last written: the frames'
// changes gather in both, and the one written next is brought up to date with its own.
#pragma once

#include <SDL.h>
#include <wayland-client.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/letterbox.h"
#include "platform/host/sdl/present/presenter.h"
#include "platform/host/sdl/present/scaling/frame_scaler.h"
#include "platform/host/sdl/present/wayland_shm_buffer.h"

namespace host {

class WaylandShmPresenter : public Presenter {
 public:
  // For the Wayland window `window`, whose connection and surface SDL gives as `display`
  // and `surface`; nullptr, with `why_not` saying why, where the compositor offers no
  // shared memory or the buffers cannot be made.
  static std::unique_ptr<WaylandShmPresenter> Start(SDL_Window* window, wl_display* display,
                                                    wl_surface* surface, std::string& why_not);
  ~WaylandShmPresenter() override;

  void Prepare(const Frame& frame) override;
  void Show() override;
  void WindowChanged() override;
  std::string Description() const override;

 private:
  struct Slot {
    std::unique_ptr<WaylandShmBuffer> buffer;
    // Set while nothing has been written in it: its bars and whole picture are owed.
    bool blank = true;
    // The parts of the frame that changed since it was last written, or `all_stale`
    // where any part may have.
    std::vector<PixelRect> stale;
    bool all_stale = false;
  };

  WaylandShmPresenter(SDL_Window* window, wl_display* display, wl_surface* surface);

  // Both buffers at the window's size in pixels; false, saying why, where they cannot be
  // made.
  bool Sized(std::string& why_not);
  // A buffer the compositor does not hold, waiting a little for a release; nullptr where
  // none comes.
  Slot* FreeSlot();
  // Dispatches the releases that have arrived; false where the connection has failed.
  bool DispatchReleases();
  // Adds what `frame` changed to what `slot` is behind by.
  static void Gather(Slot& slot, const Frame& frame);

  SDL_Window* window_;
  wl_display* display_;
  wl_surface* surface_;
  // Our own events (the buffers' releases) come on a queue apart from SDL's.
  wl_event_queue* queue_ = nullptr;
  wl_shm* shm_ = nullptr;
  std::array<Slot, 2> slots_;
  FrameScaler scaler_;
  // The buffer prepared last and what it changed, for Show.
  Slot* prepared_ = nullptr;
  std::vector<PixelRect> damage_;
};

}  // namespace host
