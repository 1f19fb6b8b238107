// The remembered stretch must give what a fresh stretch gives, whatever changed since
// the copy it remembers: one source pixel, the sizes, or the source being the
// destination itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/dx7/ddraw/stretch.h"
#include "platform/dx7/memory/surface_memory.h"

namespace {

using dx7::PixelView;
using dx7::RECT;

struct Picture {
  int32_t width, height;
  std::vector<uint16_t> pixels;

  Picture(int32_t w, int32_t h, uint32_t seed) : width(w), height(h), pixels(size_t(w) * h) {
    std::mt19937 random(seed);
    for (uint16_t& p : pixels) p = static_cast<uint16_t>(random());
  }
  PixelView view() { return {pixels.data(), width, height, width}; }
};

// A surface's memory holding the picture.
void Paint(dx7::memory::SurfaceMemory& memory, const Picture& picture) {
  std::copy(picture.pixels.begin(), picture.pixels.end(),
            memory.Write(RECT{0, 0, picture.width, picture.height}).data);
}

std::vector<uint16_t> PixelsOf(dx7::memory::SurfaceMemory& memory) {
  const dx7::ConstPixelView view = memory.Read();
  return std::vector<uint16_t>(view.data, view.data + view.pitch * view.height);
}

TEST(StretchCache, GivesWhatAFreshStretchGivesAfterAnyChange) {
  Picture source(40, 30, 1);
  dx7::ddraw::StretchCache cache;
  struct Step {
    const char* name;
    RECT from, to;
    int changed_pixel;  // of the source, before the copy; -1: none
  };
  const Step steps[] = {
      {"first copy", {0, 0, 40, 30}, {0, 0, 200, 150}, -1},
      {"the same copy again", {0, 0, 40, 30}, {0, 0, 200, 150}, -1},
      {"one source pixel changed", {0, 0, 40, 30}, {0, 0, 200, 150}, 40 * 29 + 39},
      {"another destination size", {0, 0, 40, 30}, {0, 0, 150, 200}, -1},
      {"the same size elsewhere", {0, 0, 40, 30}, {50, 0, 200, 200}, -1},
      {"part of the source", {5, 5, 40, 30}, {0, 0, 150, 200}, -1},
      {"a pixel outside the part changed", {5, 5, 40, 30}, {0, 0, 150, 200}, 0},
  };
  for (const Step& step : steps) {
    if (step.changed_pixel >= 0) source.pixels[step.changed_pixel] ^= 0x0821;
    Picture fresh(200, 200, 2);
    dx7::memory::SurfaceMemory cached(200, 200);
    Paint(cached, fresh);
    cache.Blt(source.view(), step.from, cached, step.to);
    dx7::ddraw::StretchBlt(source.view(), step.from, fresh.view(), step.to);
    EXPECT_EQ(PixelsOf(cached), fresh.pixels) << step.name;
  }
}

TEST(StretchCache, ACopyWithinOneSurfaceRepeatedReadsTheSourceAsItIsNow) {
  Picture fresh(64, 64, 3);
  dx7::memory::SurfaceMemory cached(64, 64);
  Paint(cached, fresh);
  dx7::ddraw::StretchCache cache;
  const RECT from{0, 0, 32, 32}, to{16, 16, 64, 64};
  for (int i = 0; i < 3; ++i) {
    cache.Blt(cached.Read(), from, cached, to);
    // The fresh copy takes its source out first, as it was before the copy.
    Picture source(32, 32, 0);
    for (int32_t y = 0; y < 32; ++y) std::copy_n(fresh.view().row(y), 32, source.view().row(y));
    dx7::ddraw::StretchBlt(source.view(), from, fresh.view(), to);
    EXPECT_EQ(PixelsOf(cached), fresh.pixels) << "copy " << i + 1;
  }
}

}  // namespace
