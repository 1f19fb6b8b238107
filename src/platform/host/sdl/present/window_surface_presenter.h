// Frames through the window's own surface, for displays without a GPU: the host scales
// each frame itself (host/sdl/present/scaling/frame_scaler.h) straight into the
// surface, in its pixel format, and hands the display only the parts of the picture
// that the frame says changed since the last one. The bars, and the whole picture, are
// painted and handed over when the surface is new (at the start, after the window
// changed size), the window lost what it showed or a frame missed the surface, and left
// alone otherwise. No vsync: the frame-rate cap paces it.
//
// SDL would back a window's surface with its GL renderer where it can (on llvmpipe the
// very cost this path avoids); SdlHost asks it not to
// (SDL_HINT_FRAMEBUFFER_ACCELERATION).
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/host/letterbox.h"
#include "platform/host/sdl/present/presenter.h"
#include "platform/host/sdl/present/scaling/frame_scaler.h"

namespace host {

class WindowSurfacePresenter : public Presenter {
 public:
  // nullptr, with `why_not` saying why, where the window has no surface or one in a
  // format the scaler does not write.
  static std::unique_ptr<WindowSurfacePresenter> Start(SDL_Window* window, std::string& why_not);

  void Prepare(const Frame& frame) override;
  void Show() override;
  void WindowChanged() override { whole_window_owed_ = true; }
  std::string Description() const override;

 private:
  explicit WindowSurfacePresenter(SDL_Window* window) : window_(window) {}

  // The window's surface as it stands, `surface_` and `target_` made to match; false
  // where it has none that the scaler writes.
  bool TakeSurface();

  SDL_Window* window_;
  FrameScaler scaler_;
  SDL_Surface* surface_ = nullptr;
  ScaleTarget target_;
  Uint32 format_ = SDL_PIXELFORMAT_UNKNOWN;
  bool writable_ = false;
  // Set when the bars (and so the whole window) must be painted and handed over again.
  bool whole_window_owed_ = true;
  // What the prepared frame wrote, for Show to hand over; `whole_window_due_` where that
  // is the whole window.
  std::vector<SDL_Rect> written_;
  bool whole_window_due_ = false;
};

}  // namespace host
