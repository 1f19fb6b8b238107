#include "platform/host/sdl/present/window_surface_presenter.h"

#include <optional>
#include <utility>

#include "platform/host/sdl/present/sdl_pixel_layout.h"

namespace host {

namespace {

std::string Unwritable(Uint32 format) {
  return std::string("its pixel format ") + SDL_GetPixelFormatName(format) +
         " is not one the host's scaler writes";
}

}  // namespace

std::unique_ptr<WindowSurfacePresenter> WindowSurfacePresenter::Start(SDL_Window* window,
                                                                      std::string& why_not) {
  // Asked first: making the surface where it is of no use would only cost memory.
  const Uint32 format = SDL_GetWindowPixelFormat(window);
  if (!LayoutOfSdlFormat(format)) {
    why_not = Unwritable(format);
    return nullptr;
  }
  std::unique_ptr<WindowSurfacePresenter> presenter(new WindowSurfacePresenter(window));
  if (!presenter->TakeSurface()) {
    why_not = presenter->surface_ == nullptr ? "SDL gives the window no surface"
                                             : Unwritable(presenter->surface_->format->format);
    return nullptr;
  }
  // Black until the first frame, not whatever the screen held.
  FrameScaler::FillOutside(presenter->target_, PixelRect{});
  SDL_UpdateWindowSurface(window);
  presenter->whole_window_owed_ = false;
  return presenter;
}

bool WindowSurfacePresenter::TakeSurface() {
  // The same surface until the window changes size; then SDL makes a new one.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  const bool same =
      surface == surface_ &&
      (surface == nullptr || (surface->w == target_.width && surface->h == target_.height));
  if (same) return writable_;
  surface_ = surface;
  writable_ = false;
  if (surface == nullptr) return false;
  const std::optional<PixelLayout> layout = LayoutOfSdlFormat(surface->format->format);
  if (!layout) return false;
  format_ = surface->format->format;
  target_ = ScaleTarget{surface->pixels, surface->pitch, surface->w, surface->h, *layout};
  writable_ = true;
  whole_window_owed_ = true;
  return true;
}

void WindowSurfacePresenter::Prepare(const Frame& frame) {
  written_.clear();
  whole_window_due_ = false;
  // A frame that misses the surface leaves it behind what the next one's changes are
  // counted from.
  if (!TakeSurface() || (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0)) {
    whole_window_owed_ = true;
    return;
  }
  // A surface's pixels may move while it is unlocked.
  target_.pixels = surface_->pixels;
  Frame scaled = frame;
  if (whole_window_owed_) scaled.changed.reset();
  const PixelRect place = Letterbox(target_.width, target_.height, frame.width, frame.height);
  if (whole_window_owed_) FrameScaler::FillOutside(target_, place);
  for (const PixelRect& rect : scaler_.Scale(scaled, target_, place))
    written_.push_back({rect.x, rect.y, rect.width, rect.height});
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  whole_window_due_ = std::exchange(whole_window_owed_, false);
}

void WindowSurfacePresenter::Show() {
  if (whole_window_due_)
    SDL_UpdateWindowSurface(window_);
  else if (!written_.empty())
    SDL_UpdateWindowSurfaceRects(window_, written_.data(), static_cast<int>(written_.size()));
}

std::string WindowSurfacePresenter::Description() const {
  return std::string("the window's surface (") + SDL_GetPixelFormatName(format_) + "), no vsync";
}

}  // namespace host
