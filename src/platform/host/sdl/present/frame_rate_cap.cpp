#include "platform/host/sdl/present/frame_rate_cap.h"

#include <algorithm>
#include <thread>

namespace host {

namespace {

constexpr int kUnknownRefreshHz = 60;
// How much sooner than a whole interval after the last present the next may go, to
// make up for a wake-up that came late, so that the rate holds on a busy machine: a
// twenty-fifth (667 us at 60 Hz) is more than a sleep overshoots but on a starved
// processor, and keeps consecutive presents at least 96 % of the interval apart. A
// present later than that moves the grid on with it, as after a tone.
constexpr int kCatchUpShareOfInterval = 25;

}  // namespace

FrameRateCap::FrameRateCap(int refresh_hz)
    : interval_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / (refresh_hz > 0 ? refresh_hz : kUnknownRefreshHz)))) {
}

void FrameRateCap::WaitBeforePresent() {
  const Clock::time_point due = NextDue(Clock::now());
  std::this_thread::sleep_until(due);
  Presented(due, Clock::now());
}

FrameRateCap::Clock::time_point FrameRateCap::NextDue(Clock::time_point now) const {
  if (!last_due_) return now;
  const Clock::time_point on_grid = *last_due_ + interval_;
  const Clock::time_point after_last =
      last_present_ + interval_ - interval_ / kCatchUpShareOfInterval;
  return std::max({on_grid, after_last, now});
}

void FrameRateCap::Presented(Clock::time_point due, Clock::time_point at) {
  last_due_ = due;
  last_present_ = at;
}

}  // namespace host
