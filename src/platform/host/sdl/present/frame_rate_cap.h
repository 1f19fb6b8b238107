// Paces the presents as a vsync'd flip would where nothing else holds them back. SDL
// reports vsync granted also where nothing waits (its software renderer on a dummy or
// off-screen display runs at hundreds of frames a second), the window's own surface has
// no vsync at all, and a driver setting can turn vsync off; the cube moves one step per
// frame, so it would race.
//
// Each present waits, before it goes, for the refresh interval since the last one, so a
// frame stays on screen for a whole interval whatever happened between the two (the
// frame drawn with a tone too, which the tone's wait would otherwise count as its own).
// The presents keep to a grid of the interval, as refreshes do: a wake-up that comes a
// few microseconds late does not make every later frame late, and the rate holds.
#pragma once

#include <chrono>
#include <optional>

namespace host {

class FrameRateCap {
 public:
  using Clock = std::chrono::steady_clock;

  // `refresh_hz` is the display's rate; 0 (unknown, as on Xvfb) counts as 60.
  explicit FrameRateCap(int refresh_hz);

  // Call just before each present: waits until it is due.
  void WaitBeforePresent();

  // The two halves of the wait, for the tests. The earliest time the next present may
  // go, asked at `now`; then that it went at `at`, having been due at `due`.
  Clock::time_point NextDue(Clock::time_point now) const;
  void Presented(Clock::time_point due, Clock::time_point at);

  Clock::duration interval() const { return interval_; }

 private:
  Clock::duration interval_;
  // Where the grid stands (the last present's due time) and when that present went.
  std::optional<Clock::time_point> last_due_;
  Clock::time_point last_present_{};
};

}  // namespace host
