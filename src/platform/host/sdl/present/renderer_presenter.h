// Frames through SDL's renderer: a streaming texture that the renderer scales onto the
// letterbox (linear filtering), with vsync where SDL grants it. On a GPU this costs the
// processor little; it clears the whole window every frame, bars included.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/host/sdl/present/presenter.h"

namespace host {

class RendererPresenter : public Presenter {
 public:
  // For frames of width x height; nullptr, with `failure` saying why in our words, where
  // SDL has no renderer or texture for the window.
  static std::unique_ptr<RendererPresenter> Start(SDL_Window* window, int width, int height,
                                                  std::string& failure);
  ~RendererPresenter() override;

  void Prepare(const Frame& frame) override;
  void Show() override;
  std::string Description() const override;

 private:
  RendererPresenter(SDL_Renderer* renderer, bool vsync, std::string name);

  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  bool vsync_;
  std::string name_;
};

}  // namespace host
