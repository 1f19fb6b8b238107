/*
 * Spaces frames by sleeping until a due time kept in performance-counter ticks.
 */
#include "platform/host/sdl/frame_pacer.h"

#include <SDL.h>

namespace host {

FramePacer::FramePacer(int refresh_hz)
    : period_ticks_(SDL_GetPerformanceFrequency() / (refresh_hz > 0 ? refresh_hz : 60)) {}

void FramePacer::WaitForRefresh() {
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  uint64_t now = SDL_GetPerformanceCounter();
  if (now < due_ticks_) {
    SDL_Delay(static_cast<Uint32>((due_ticks_ - now) * 1000 / frequency));
    now = SDL_GetPerformanceCounter();
  }
  // The delay drops fractions of a millisecond, so it may end early; the schedule then still
  // counts from the due time.
  due_ticks_ = (now < due_ticks_ ? due_ticks_ : now) + period_ticks_;
}

}  // namespace host
