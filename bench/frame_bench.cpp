// The whole frame as the program runs it, headless: its clear, background copy, cube
// and flip over a run of frames that tumble, bounce off all four sides and reach past
// the screen's edges. Beside it the roofline, plain fills of the bytes every frame must
// write, timed in the same run so that their ratio is printed with them; and the frame
// after a pause, as the live demo draws it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/dx7/ddraw/stretch.h"
#include "tests/support/temp_folder.h"
#include "tools/headless_program/headless_program.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 800, kHeight = 600;
// Two bounces each way and the angles' first wrap.
constexpr int kFramesPerRun = 400;

// The colour buffer written twice (clear, background) and the depth buffer once; the
// cube's own writes, under a tenth of these, are left out, so the bound is if anything
// too strict.
void FillFrameBytes(uint16_t value, size_t pixels = kWidth * kHeight) {
  static std::vector<uint16_t> color, depth;
  color.resize(pixels);
  depth.resize(pixels);
  std::fill(color.begin(), color.end(), uint16_t{0});
  std::fill(depth.begin(), depth.end(), uint16_t{0xFFFF});
  std::fill(color.begin(), color.end(), value);
  benchmark::DoNotOptimize(color.data());
  benchmark::DoNotOptimize(depth.data());
}

// The median of many fills, for the ratio beside the frame's time.
double RooflineSeconds() {
  std::vector<double> samples;
  for (int i = 0; i < 201; ++i) {
    const auto start = Clock::now();
    FillFrameBytes(static_cast<uint16_t>(i));
    samples.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
  return samples[samples.size() / 2];
}

// At the program's size, and at the larger ones of the device's frame benchmark, for its
// cost per pixel.
void BM_Roofline(benchmark::State& state) {
  const auto width = static_cast<size_t>(state.range(0));
  const size_t pixels = width * (width * 3 / 4);
  uint16_t value = 0;
  for (auto _ : state) FillFrameBytes(++value, pixels);
  state.counters["fps"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pixels));
}
BENCHMARK(BM_Roofline)->Arg(kWidth)->Arg(1600)->Arg(3200)->Unit(benchmark::kMicrosecond);

// One program run per iteration; the time runs from the first present to the last, so
// start-up is not in it.
void BM_WholeFrame(benchmark::State& state) {
  support::TempFolder folder;
  for (auto _ : state) {
    Clock::time_point first, last;
    const int status = headless_program::RunProgram(
        folder.path(), kFramesPerRun,
        [&](int number, const host::Frame&) { (number == 1 ? first : last) = Clock::now(); });
    if (status != 0) state.SkipWithError("the program failed");
    state.SetIterationTime(std::chrono::duration<double>(last - first).count() /
                           (kFramesPerRun - 1));
  }
  const double roofline = RooflineSeconds();
  state.counters["fps"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["roofline_us"] = roofline * 1e6;
  // Time per frame over the roofline's: the counter divides by the time and inverts.
  state.counters["frame_per_roofline"] = benchmark::Counter(
      roofline, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WholeFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// The same frames with a pause after each, as the live demo draws them at 60 a second:
// by the next frame, other work has taken the frame's memory out of the caches. The
// time is the frame's alone, from the end of the pause to the next present.
void BM_PacedFrame(benchmark::State& state) {
  constexpr auto kPause = std::chrono::microseconds(15000);
  constexpr int kFrames = 200;
  support::TempFolder folder;
  for (auto _ : state) {
    double drawing = 0;
    Clock::time_point resumed;
    const int status =
        headless_program::RunProgram(folder.path(), kFrames, [&](int number, const host::Frame&) {
          if (number > 1) drawing += std::chrono::duration<double>(Clock::now() - resumed).count();
          std::this_thread::sleep_for(kPause);
          resumed = Clock::now();
        });
    if (status != 0) state.SkipWithError("the program failed");
    state.SetIterationTime(drawing / (kFrames - 1));
  }
}
BENCHMARK(BM_PacedFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

}  // namespace
