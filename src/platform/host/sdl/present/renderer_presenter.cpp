#include "platform/host/sdl/present/renderer_presenter.h"

#include <utility>

#include "platform/host/letterbox.h"

namespace host {

namespace {

// SDL names no reason beyond "Couldn't find matching render driver"; the usual one is a
// screen of a depth that no renderer draws at. SDL gives such a screen no pixel format
// at all where it cannot name it, as with an 8-bit X screen, and so no depth either.
// The screen is the one the window is on, the display the viewer chose.
std::string NoRendererFailure(SDL_Window* window) {
  const int display = SDL_GetWindowDisplayIndex(window);
  SDL_DisplayMode mode{};
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0)
    return "no renderer draws into the window";
  if (mode.format == SDL_PIXELFORMAT_UNKNOWN)
    return "the screen has a pixel format that no renderer takes, such as 8-bit colour";
  return "the " + std::to_string(SDL_BITSPERPIXEL(mode.format)) +
         "-bit screen has no renderer that takes it";
}

}  // namespace

std::unique_ptr<RendererPresenter> RendererPresenter::Start(SDL_Window* window, int width,
                                                            int height, std::string& failure) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) {
    failure = NoRendererFailure(window);
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  std::unique_ptr<RendererPresenter> presenter(
      new RendererPresenter(renderer, (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0, info.name));

  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  presenter->texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565,
                                          SDL_TEXTUREACCESS_STREAMING, width, height);
  if (presenter->texture_ == nullptr) {
    failure = "cannot make the frame texture";
    return nullptr;
  }
  // Black until the first frame, not whatever the screen held.
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  return presenter;
}

RendererPresenter::RendererPresenter(SDL_Renderer* renderer, bool vsync, std::string name)
    : renderer_(renderer), vsync_(vsync), name_(std::move(name)) {}

RendererPresenter::~RendererPresenter() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
}

void RendererPresenter::Prepare(const Frame& frame) {
  SDL_UpdateTexture(texture_, nullptr, frame.pixels,
                    static_cast<int>(frame.pitch * static_cast<std::ptrdiff_t>(sizeof(uint16_t))));
  int output_width = 0;
  int output_height = 0;
  SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
  const PixelRect place = Letterbox(output_width, output_height, frame.width, frame.height);
  const SDL_Rect target{place.x, place.y, place.width, place.height};
  // Cleared every frame: the bars must stay black whatever the buffers held before.
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
}

void RendererPresenter::Show() { SDL_RenderPresent(renderer_); }

std::string RendererPresenter::Description() const {
  return "SDL's renderer " + name_ + (vsync_ ? ", vsync" : ", no vsync");
}

}  // namespace host
