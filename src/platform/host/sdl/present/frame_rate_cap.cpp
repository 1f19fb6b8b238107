#include "platform/host/sdl/present/frame_rate_cap.h"

#include <SDL.h>

namespace host {

namespace {

constexpr int kUnknownRefreshHz = 60;
// The cap sits 10% above the refresh rate: where vsync works, a present already takes
// a whole refresh and the cap never delays a frame past the next one; where it does
// not, the animation runs at most 10% fast instead of many times.
constexpr uint64_t kCapPercentOfRefresh = 110;

}  // namespace

FrameRateCap::FrameRateCap(int refresh_hz)
    : min_interval_ticks_(
          SDL_GetPerformanceFrequency() * 100 /
          ((refresh_hz > 0 ? refresh_hz : kUnknownRefreshHz) * kCapPercentOfRefresh)) {}

void FrameRateCap::Wait() {
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  const uint64_t now = SDL_GetPerformanceCounter();
  const uint64_t due = last_ticks_ + min_interval_ticks_;
  if (last_ticks_ != 0 && now < due) SDL_Delay(static_cast<Uint32>((due - now) * 1000 / frequency));
  last_ticks_ = SDL_GetPerformanceCounter();
}

}  // namespace host
