// Stands in for vertical sync where the renderer refused it: without it frames would
// follow each other as fast as they draw, and the cube, which moves one step per frame,
// would race across the screen.
#pragma once

#include <cstdint>

namespace host {

class FramePacer {
 public:
  // Frames at `refresh_hz` (the display's rate; 60 where SDL does not know it).
  explicit FramePacer(int refresh_hz);

  // Waits until the next refresh is due. A late frame starts a new schedule instead
  // of being followed by a burst of catch-up frames.
  void WaitForRefresh();

 private:
  uint64_t period_ticks_;
  uint64_t due_ticks_ = 0;
};

}  // namespace host
