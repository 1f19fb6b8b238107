// Timings of the stretching copy; not run by ctest. The background copy runs in every
// frame, the texture scaling six times at start-up.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/dx7/ddraw/stretch.h"

namespace {

using namespace dx7;

// The seed is fixed, so each run copies the same noise and its timings compare with those of
// earlier runs.
std::vector<uint16_t> RandomPixels(int32_t width, int32_t height) {
  std::mt19937 random(7);
  std::vector<uint16_t> pixels(static_cast<size_t>(width) * height);
  for (uint16_t& p : pixels) p = static_cast<uint16_t>(random());
  return pixels;
}

// Arguments: source width, height; destination width, height.
void BM_Blt(benchmark::State& state) {
  const auto sw = static_cast<int32_t>(state.range(0)), sh = static_cast<int32_t>(state.range(1));
  const auto dw = static_cast<int32_t>(state.range(2)), dh = static_cast<int32_t>(state.range(3));
  std::vector<uint16_t> source = RandomPixels(sw, sh);
  std::vector<uint16_t> dest(static_cast<size_t>(dw) * dh);
  // Rows are packed without gaps in both buffers, so the width is given again as the last value.
  const PixelView from{source.data(), sw, sh, sw};
  const PixelView to{dest.data(), dw, dh, dw};
  ddraw::StretchBlt(from, RECT{0, 0, sw, sh}, to, RECT{0, 0, dw, dh});  // warm-up
  for (auto _ : state) {
    ddraw::StretchBlt(from, RECT{0, 0, sw, sh}, to, RECT{0, 0, dw, dh});
    benchmark::DoNotOptimize(dest.data());
  }
  // The count is of destination pixels, whatever the source size: 480000 per copy at 800 x 600,
  // 30000 at 200 x 150. The 64-bit iteration count comes first, so the whole product is 64-bit.
  state.SetItemsProcessed(state.iterations() * dw * dh);
}
// One enlargement (6.25 times across, 4.6875 down), one copy at equal size and one reduction to a
// quarter each way.
BENCHMARK(BM_Blt)
    ->Args({128, 128, 800, 600})  // the background, every frame
    ->Args({800, 600, 800, 600})
    ->Args({800, 600, 200, 150});

void BM_PictureToTexture(benchmark::State& state) {
  ddraw::RgbPicture picture{96, 96, std::vector<Rgb8>(96 * 96)};
  std::mt19937 random(7);
  // Braces evaluate their values left to right, so the three draws fill the picture alike with any
  // compiler.
  for (Rgb8& p : picture.pixels)
    p = Rgb8{static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
             static_cast<uint8_t>(random())};
  std::vector<uint16_t> texture(512 * 512);
  const PixelView to{texture.data(), 512, 512, 512};
  for (auto _ : state) {
    ddraw::StretchPicture(picture, to);
    benchmark::DoNotOptimize(texture.data());
  }
  state.SetItemsProcessed(state.iterations() * 512 * 512);
}
BENCHMARK(BM_PictureToTexture);

}  // namespace
