// The renderer probe's child on SDL's stand-in "dummy" video, whose only renderer is
// SDL's software one; looked at without waiting, as the host does at each frame.
#include "platform/host/sdl/present/renderer_probe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "scoped_env.h"

namespace host {
namespace {

using std::chrono::milliseconds;

TEST(RendererProbe, AnswersALookWithoutWaitingOnceTheChildHasAnsweredOrItsTimeIsUp) {
  ScopedEnv video("SDL_VIDEODRIVER", "dummy");
  {
    // Generous for a loaded machine: the child only starts the dummy video.
    constexpr milliseconds kTimeout{20000};
    RendererProbe probe;
    std::optional<RendererReport> report;
    while (!(report = probe.ReportSoFar(kTimeout))) std::this_thread::sleep_for(milliseconds{1});
    EXPECT_TRUE(report->answered);
    EXPECT_EQ(report->renderer, "software");
    EXPECT_TRUE(report->software);
    EXPECT_EQ(report->video_driver, "dummy");
  }
  {
    // Its time is up at once: no answer, whatever the child would have said.
    RendererProbe probe;
    const std::optional<RendererReport> report = probe.ReportSoFar(milliseconds{0});
    ASSERT_TRUE(report.has_value());
    EXPECT_FALSE(report->answered);
    EXPECT_TRUE(report->crash.empty()) << report->crash;
  }
}

}  // namespace
}  // namespace host
