#include <SDL.h>

#include "platform/host/sdl/present/describe_renderer.h"
#include "platform/host/sdl/present/renderer_probe.h"

// On Windows the probe asks in this process, once SDL's video has started: no process
// can be forked there, and a GPU's driver is loaded by the program that draws with it
// anyway. A hidden window's renderer answers at once.
namespace host {

RendererProbe::RendererProbe() = default;

RendererProbe::~RendererProbe() = default;

RendererReport RendererProbe::Report(std::chrono::milliseconds) {
  SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  if (window == nullptr) return {};
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  const RendererReport report = DescribeRenderer(renderer);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  return report;
}

std::optional<RendererReport> RendererProbe::ReportSoFar(std::chrono::milliseconds timeout) {
  return Report(timeout);
}

}  // namespace host
