// The pacing's rule on made-up times: what a present at each moment is held to.
#include "platform/host/sdl/present/frame_rate_cap.h"

#include <gtest/gtest.h>

namespace host {
namespace {

using Clock = FrameRateCap::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// Goes as the demo does: asks when the next present is due at `now`, and presents then,
// `overshoot` after it was due (a sleep wakes late) or at once if it is late already.
Clock::time_point PresentAt(FrameRateCap& cap, Clock::time_point now,
                            Clock::duration overshoot = {}) {
  const Clock::time_point due = cap.NextDue(now);
  const Clock::time_point at = due > now ? due + overshoot : now;
  cap.Presented(due, at);
  return at;
}

TEST(FrameRateCap, PacesAtTheRefreshRateAndSixtyHertzWhereNoneIsReported) {
  for (const auto& [hz, period] : {std::pair{0, 1.0 / 60}, {60, 1.0 / 60}, {75, 1.0 / 75}}) {
    const FrameRateCap cap(hz);
    EXPECT_NEAR(std::chrono::duration<double>(cap.interval()).count(), period, 1e-9) << hz;
  }
}

TEST(FrameRateCap, TheFrameAfterAToneStaysAWholeIntervalAndLaterFramesKeepTheGrid) {
  FrameRateCap cap(60);
  const Clock::duration interval = cap.interval();
  const Clock::time_point start{};
  Clock::time_point last = PresentAt(cap, start);
  EXPECT_EQ(last, start) << "the first present waits for nothing";
  // A frame drawn in 1 ms waits out the rest of the interval.
  last = PresentAt(cap, last + milliseconds(1));
  EXPECT_EQ(last, start + interval);
  // A tone: the frame comes 51 ms later and goes at once; the next one is held a whole
  // interval after it, though it was drawn at once.
  const Clock::time_point toned = PresentAt(cap, last + milliseconds(51));
  EXPECT_EQ(toned, last + milliseconds(51));
  EXPECT_EQ(PresentAt(cap, toned + microseconds(500)), toned + interval);
}

TEST(FrameRateCap, AWakeUpThatComesLateDelaysNoLaterFrame) {
  FrameRateCap cap(60);
  const Clock::duration interval = cap.interval();
  Clock::time_point last = PresentAt(cap, Clock::time_point{});
  const Clock::time_point grid = last;
  // Every sleep wakes 80 us late, yet the hundredth frame is due where the grid puts it,
  // and no two presents are closer than 96 % of the interval.
  for (int frame = 1; frame <= 100; ++frame) {
    const Clock::time_point next =
        PresentAt(cap, last + milliseconds(1), frame % 2 == 0 ? microseconds(80) : microseconds(0));
    EXPECT_GE(next - last, interval * 96 / 100) << frame;
    last = next;
  }
  EXPECT_LE(last - (grid + 100 * interval), microseconds(80));
}

}  // namespace
}  // namespace host
