// Keeps frames from coming faster than the display refreshes where vsync does not hold
// them back. SDL reports vsync granted also where nothing waits (its software renderer
// on a dummy or off-screen display runs at hundreds of frames a second), and a driver
// setting can turn vsync off; the cube moves one step per frame, so it would race.
#pragma once

#include <cstdint>

namespace host {

class FrameRateCap {
 public:
  // `refresh_hz` is the display's rate; 0 (unknown, as on Xvfb) counts as 60.
  explicit FrameRateCap(int refresh_hz);

  // Call after each present: waits until the minimum frame interval has passed since
  // the previous call returned.
  void Wait();

 private:
  uint64_t min_interval_ticks_;
  uint64_t last_ticks_ = 0;
};

}  // namespace host
