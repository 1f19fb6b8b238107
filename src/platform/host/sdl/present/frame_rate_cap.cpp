#include "platform/host/sdl/present/frame_rate_cap.h"

#include <algorithm>
#include <thread>

namespace host {

namespace {

constexpr int kUnknownRefreshHz = 60;
// How late a wake-up may come and still leave the grid where it was: a fiftieth of the
// interval (333 us at 60 Hz) is far more than a sleep overshoots on a busy machine, and
// keeps consecutive presents at least 98 % of the interval apart. A present later than
// that starts the grid afresh, as after a tone.
constexpr int kLateShareOfInterval = 50;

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
  const Clock::time_point after_last = last_present_ + interval_ - interval_ / kLateShareOfInterval;
  return std::max({on_grid, after_last, now});
}

void FrameRateCap::Presented(Clock::time_point due, Clock::time_point at) {
  // A present that had to wait keeps the grid; one that came later than due (a slow
  // frame, a tone) moves it to itself.
  last_due_ = at - due > interval_ / kLateShareOfInterval ? at : due;
  last_present_ = at;
}

}  // namespace host
