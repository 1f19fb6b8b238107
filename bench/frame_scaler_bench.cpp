// The window's frame scaler at three screen sizes, with each set of row kernels this
// processor runs, beside a plain write of the same bytes (the picture's rectangle of the
// screen, row by row); not run by ctest. ns_per_pixel counts the pixels written, and is
// printed with an "s" after it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/host/letterbox.h"
#include "platform/host/sdl/present/scaling/frame_scaler.h"

namespace {

using namespace host;

constexpr int kFrameWidth = 800, kFrameHeight = 600;
// The X server's usual 24-bit screen: 0x00RRGGBB.
constexpr PixelLayout kScreenLayout{4, {16, 8}, {8, 8}, {0, 8}};

struct Screen {
  explicit Screen(int width, int height)
      : pixels(static_cast<size_t>(width) * height),
        target{pixels.data(), width * 4, width, height, kScreenLayout},
        place(Letterbox(width, height, kFrameWidth, kFrameHeight)) {}

  std::vector<uint32_t> pixels;
  ScaleTarget target;
  PixelRect place;
};

void ReportPerPixel(benchmark::State& state, const PixelRect& place) {
  const double pixels = static_cast<double>(place.width) * place.height;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pixels));
  state.counters["ns_per_pixel"] = benchmark::Counter(
      pixels * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Arguments: the kernels' index in AvailableRowKernels(), the screen's width and height.
void BM_FrameScaler(benchmark::State& state) {
  const std::vector<const RowKernels*> kernels = AvailableRowKernels();
  const auto index = static_cast<size_t>(state.range(0));
  if (index >= kernels.size()) return state.SkipWithError("this processor lacks those kernels");
  state.SetLabel(kernels[index]->name);
  std::vector<uint16_t> frame(kFrameWidth * kFrameHeight);
  std::mt19937 random(7);
  for (uint16_t& pixel : frame) pixel = static_cast<uint16_t>(random());
  Screen screen(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  FrameScaler scaler(*kernels[index]);
  const Frame source{frame.data(), kFrameWidth, kFrameHeight, kFrameWidth};
  for (auto _ : state) {
    scaler.Scale(source, screen.target, screen.place);
    benchmark::DoNotOptimize(screen.pixels.data());
    benchmark::ClobberMemory();
  }
  ReportPerPixel(state, screen.place);
}

// What the window's presenter rescales between two of the program's frames: the cube's
// old and new place, about a fifth of the picture.
void BM_FrameScalerChange(benchmark::State& state) {
  constexpr PixelRect kCubeMoved{270, 180, 260, 230};
  std::vector<uint16_t> frame(kFrameWidth * kFrameHeight);
  std::mt19937 random(7);
  for (uint16_t& pixel : frame) pixel = static_cast<uint16_t>(random());
  Screen screen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  FrameScaler scaler;
  Frame source{frame.data(), kFrameWidth, kFrameHeight, kFrameWidth};
  scaler.Scale(source, screen.target, screen.place);
  source.changed = std::span(&kCubeMoved, 1);
  PixelRect written;
  for (auto _ : state) {
    written = scaler.Scale(source, screen.target, screen.place).front();
    benchmark::DoNotOptimize(screen.pixels.data());
    benchmark::ClobberMemory();
  }
  ReportPerPixel(state, written);
}

void BM_PlainWrite(benchmark::State& state) {
  Screen screen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const PixelRect& place = screen.place;
  int value = 0;
  for (auto _ : state) {
    ++value;
    for (int y = place.y; y < place.y + place.height; ++y) {
      std::memset(&screen.pixels[static_cast<size_t>(y) * screen.target.width + place.x], value,
                  static_cast<size_t>(place.width) * 4);
    }
    benchmark::DoNotOptimize(screen.pixels.data());
    benchmark::ClobberMemory();
  }
  ReportPerPixel(state, place);
}

void Screens(benchmark::internal::Benchmark* bench, bool with_kernels) {
  for (const auto& [width, height] : {std::pair{1024, 768}, {1920, 1080}, {3840, 2160}}) {
    if (!with_kernels) {
      bench->Args({width, height});
      continue;
    }
    const auto sets = static_cast<int>(AvailableRowKernels().size());
    for (int kernels = 0; kernels < sets; ++kernels) bench->Args({kernels, width, height});
  }
}

BENCHMARK(BM_FrameScaler)->Apply([](auto* bench) {
  Screens(bench, true);
}) -> Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameScalerChange)->Apply([](auto* bench) {
  Screens(bench, false);
}) -> Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainWrite)->Apply([](auto* bench) {
  Screens(bench, false);
}) -> Unit(benchmark::kMicrosecond);

}  // namespace
