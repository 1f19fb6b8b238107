/*
 * Runs the program under a scripted host and a logging factory, and checks the order of calls in a
 * frame and at start-up, the ways a run ends, and the effect of one failing call. Each test
 * schedules its input or failure first, runs to the end, and only then reads the exit status,
 * error text and call log. The failure test needs runs to repeat exactly, since it picks its calls
 * by their position in a clean run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/program_run.h"

namespace program_test {
namespace {

using dx7::Status;
using host::virtual_key::kEscape;
using testing::ElementsAre;

TEST(FrameLoop, EveryFrameRunsItsStepsInOrder) {
  ProgramRun run;
  ASSERT_EQ(run.RunFrames(2), 0) << run.stderr_text;
  const auto frames = run.Frames();
  // Asserted before the loop, which would check nothing if no frame had been logged.
  ASSERT_EQ(frames.size(), 2u);
  for (const auto& frame : frames) {
    std::vector<std::string> steps = Texts(frame);
    // The angles differ from frame to frame; their values are the animation's business.
    for (std::string& step : steps)
      if (step.starts_with("Dx.Rotate")) step = step.substr(0, step.find('('));
    // The match is exact, so an extra or missing call fails too. The multiply arguments carry the
    // order: each rotation goes in front of the world matrix (dest, a, dest), the translation
    // behind it (dest, dest, b).
    EXPECT_THAT(
        steps,
        ElementsAre("Device.Clear(1, {[0, 0, 800, 600]}, 3, 0, 1, 0)",
                    "BackBuffer.Blt([0, 0, 800, 600], back.jpg, [0, 0, 128, 128], 0x1000000)",
                    "Dx.IdentityMatrix()", "Dx.RotateXMatrix", "Dx.MatrixMultiply(dest, a, dest)",
                    "Dx.RotateZMatrix", "Dx.MatrixMultiply(dest, a, dest)", "Dx.RotateYMatrix",
                    "Dx.MatrixMultiply(dest, a, dest)", "Dx.IdentityMatrix()",
                    "Dx.MatrixMultiply(dest, dest, b)", "Device.BeginScene()",
                    "Device.SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, 0)",
                    "Device.SetTransform(1, matrix)", "Device.SetTexture(0, 1.jpg)",
                    "Device.DrawPrimitive(5, 482, vertices, 4, 0)", "Device.SetTexture(0, 2.jpg)",
                    "Device.DrawPrimitive(5, 482, vertices, 4, 0)", "Device.SetTexture(0, 3.jpg)",
                    "Device.DrawPrimitive(5, 482, vertices, 4, 0)", "Device.SetTexture(0, 4.jpg)",
                    "Device.DrawPrimitive(5, 482, vertices, 4, 0)", "Device.SetTexture(0, 5.jpg)",
                    "Device.DrawPrimitive(5, 482, vertices, 4, 0)", "Device.SetTexture(0, 6.jpg)",
                    "Device.DrawPrimitive(5, 482, vertices, 4, 0)", "Device.EndScene()",
                    "Primary.Flip(nothing, 1)"));
  }
}

// Which block of start-up a call belongs to, told by what it works on.
std::string StartUpBlock(const support::Call& call) {
  if (call.operation == "CreateSurfaceFromFile")
    return call.arguments.find("back.jpg") != std::string::npos ? "background" : "faces";
  // Tested before the general suffix below, which back.jpg would also match.
  if (call.object == "back.jpg") return "background";
  if (call.object.ends_with(".jpg")) return "faces";
  if (call.operation == "CreateColorRGB" || call.operation == "CreateD3DLVertex") return "cube";
  if (call.object == "Device" || call.operation.ends_with("Matrix")) return "camera";
  return "set-up";
}

TEST(StartUp, RunsItsBlocksInOrderBeforeTheFirstFrame) {
  ProgramRun run;
  ASSERT_EQ(run.RunFrames(1), 0) << run.stderr_text;
  // Neighbouring calls of one block collapse into a single entry, so a block resumed later appears
  // twice and fails: set-up, set-up, background, set-up would give three entries.
  std::vector<std::string> blocks;
  for (const support::Call& call : run.StartUp())
    if (blocks.empty() || blocks.back() != StartUpBlock(call)) blocks.push_back(StartUpBlock(call));
  EXPECT_THAT(blocks, ElementsAre("set-up", "background", "camera", "cube", "faces"));
}

struct ScheduledEvent {
  // Frames already presented when the event arrives; 0 puts it before the first.
  int after_frame;
  bool close;  // a close request rather than a key
  int16_t key_code;
  int16_t modifiers;
};

struct EndCase {
  const char* name;
  std::vector<ScheduledEvent> events;
  // Frames the run must present, the one that saw the event included.
  int frames;
};

// However the program is ended, the frame that saw it is whole and presented, Unload
// releases D3D, DDraw and Dx once each and in that order, and nothing is called after.
TEST(FrameLoop, EndsAfterTheFrameInWhichEscapeOrACloseRequestArrives) {
  using host::kAltMask, host::kCtrlMask, host::kShiftMask;
  // The ignored keys include both neighbours of Escape's 27, and 27 + 256 = 283, whose low byte is
  // 27: a test of that byte alone would end the run after frame 3 instead of 4.
  const std::vector<EndCase> cases{
      {"Escape waiting before the first frame", {{0, false, kEscape, 0}}, 1},
      {"Escape waiting when the first frame ends", {{1, false, kEscape, 0}}, 1},
      {"Escape with Shift", {{3, false, kEscape, kShiftMask}}, 3},
      {"Escape with Ctrl", {{3, false, kEscape, kCtrlMask}}, 3},
      {"Escape with Alt", {{3, false, kEscape, kAltMask}}, 3},
      {"Escape with all three", {{3, false, kEscape, kShiftMask | kCtrlMask | kAltMask}}, 3},
      {"other keys are ignored",
       {{1, false, 13, 0},
        {1, false, 'Q', 0},
        {2, false, 26, 0},
        {2, false, 28, 0},
        {3, false, 27 + 256, 0},
        {4, false, kEscape, 0}},
       4},
      {"key repeat", {{2, false, kEscape, 0}, {2, false, kEscape, 0}, {2, false, kEscape, 0}}, 2},
      {"close request", {{2, true, 0, 0}}, 2},
      {"close request with Escape", {{2, false, kEscape, 0}, {2, true, 0, 0}}, 2},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    for (const ScheduledEvent& e : c.events)
      if (e.close)
        run.host.ScheduleClose(e.after_frame);
      else
        run.host.ScheduleKey(e.after_frame, e.key_code, e.modifiers);
    // Should the program miss its end, this ends it rather than the test's patience.
    run.host.ScheduleClose(c.frames + 5);
    ASSERT_EQ(run.Run(), 0) << run.stderr_text;
    // Also shows that the fallback close did not end the run: where 3 frames are expected, it
    // comes only after frame 8.
    EXPECT_EQ(run.host.frames_presented(), c.frames);
    const auto frames = run.Frames();
    ASSERT_EQ(frames.size(), static_cast<size_t>(c.frames));
    EXPECT_EQ(frames.back().size(), frames.front().size());
    EXPECT_EQ(run.LastCall().Text(), "Primary.Flip(nothing, 1)");
    // Unload's releases come straight after the last frame, before the window's other
    // objects go with the window itself.
    const auto& log = run.factory.log();
    // base() of the reverse match points just past the last Flip, where the releases begin.
    const auto after_last_flip = std::find_if(log.rbegin(), log.rend(), [](const auto& entry) {
                                   return entry.operation == "Flip";
                                 }).base();
    std::vector<std::string> released;
    for (auto entry = after_last_flip; entry != log.end(); ++entry)
      released.push_back(entry->object);
    // Guards the begin() + 3 below.
    ASSERT_GE(released.size(), 3u);
    EXPECT_THAT(std::vector<std::string>(released.begin(), released.begin() + 3),
                ElementsAre("D3D", "DDraw", "Dx"));
    const std::vector<std::string> releases = run.Releases();
    // Counted over the whole run, so a second release when the window is destroyed would show.
    for (const char* root : {"D3D", "DDraw", "Dx"})
      EXPECT_EQ(std::count(releases.begin(), releases.end(), root), 1) << root;
  }
}

// Every platform call is tested the moment it returns: making any one call of a
// two-frame run fail ends the program right there, with that call's code.
TEST(FrameLoop, AFailingPlatformCallEndsTheProgramAtOnce) {
  ProgramRun healthy;
  ASSERT_EQ(healthy.RunFrames(2), 0) << healthy.stderr_text;
  const auto& log = healthy.factory.log();
  // Release entries are logged but are not calls that can be made to fail.
  const int calls = static_cast<int>(std::count_if(
      log.begin(), log.end(), [](const auto& e) { return e.operation != "Released"; }));
  // DirectDraw's usual try-again code, so a retry in the program would be noticed as well.
  const Status failure = Status::WasStillDrawing;
  for (int nth = 1; nth <= calls; ++nth) {
    ProgramRun run;
    run.factory.FailCall(nth, failure);
    // Ends the run even if the failure is ignored; the status check then fails instead of the test
    // hanging.
    run.host.ScheduleKey(2, kEscape);
    const int status = run.Run();
    const support::Call& last = run.LastCall();
    SCOPED_TRACE("failing call " + std::to_string(nth) + ": " + last.Text());
    EXPECT_EQ(status, 1);
    // The failing call is the last one logged, so nothing was called after it.
    EXPECT_EQ(last.result, failure);
    EXPECT_EQ(run.stderr_text, ErrorLine(failure));
    // A failed Flip is logged but presents no frame: if the first one fails, there is 1 call
    // against 0 frames + 1.
    EXPECT_EQ(run.factory.Calls("Flip").size(),
              static_cast<size_t>(run.host.frames_presented() + (last.operation == "Flip")));
  }
}

}  // namespace
}  // namespace program_test
