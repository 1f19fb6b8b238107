// The remembered stretch must give what a fresh stretch gives, whatever changed since
// the copy it remembers: one source pixel, the sizes, or the source being the
// destination itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/dx7/ddraw/stretch.h"

namespace {

using dx7::PixelView;
using dx7::RECT;

// Noise fixed by its seed: two pictures of the same size and seed start out equal. A view points
// into `pixels`, so the picture must outlive it.
struct Picture {
  int32_t width, height;
  std::vector<uint16_t> pixels;

  Picture(int32_t w, int32_t h, uint32_t seed) : width(w), height(h), pixels(size_t(w) * h) {
    std::mt19937 random(seed);
    for (uint16_t& p : pixels) p = static_cast<uint16_t>(random());
  }
  PixelView view() { return {pixels.data(), width, height, width}; }
};

// One cache and one source live through all the steps, so each step meets what the earlier ones
// left behind, and their order matters.
TEST(StretchCache, GivesWhatAFreshStretchGivesAfterAnyChange) {
  Picture source(40, 30, 1);
  dx7::ddraw::StretchCache cache;
  struct Step {
    const char* name;
    RECT from, to;
    int changed_pixel;  // of the source, before the copy; -1: none
  };
  // Rectangles are left, top, right, bottom, so {50, 0, 200, 200} is 150 by 200 like the step
  // before it. Pixel 40 * 29 + 39 is the source's last one; pixel 0 lies outside the part that
  // starts at (5, 5).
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
    // Flipping bits with a mask that is not zero is sure to change the pixel, whatever it held.
    if (step.changed_pixel >= 0) source.pixels[step.changed_pixel] ^= 0x0821;
    // Both start from the same noise, so the comparison also catches a write outside the
    // destination rectangle.
    Picture cached(200, 200, 2), fresh(200, 200, 2);
    dx7::memory::HeldPicture held;  // of new memory: nothing known
    cache.Blt(source.view(), step.from, cached.view(), step.to, held);
    dx7::ddraw::StretchBlt(source.view(), step.from, fresh.view(), step.to);
    EXPECT_EQ(cached.pixels, fresh.pixels) << step.name;
  }
}

TEST(StretchCache, ACopyWithinOneSurfaceRepeatedReadsTheSourceAsItIsNow) {
  Picture cached(64, 64, 3);
  Picture fresh = cached;
  dx7::ddraw::StretchCache cache;
  dx7::memory::HeldPicture held;
  // The rectangles overlap from 16 to 32 on both axes, so each copy changes part of what the next
  // one reads.
  const RECT from{0, 0, 32, 32}, to{16, 16, 64, 64};
  for (int i = 0; i < 3; ++i) {
    cache.Blt(cached.view(), from, cached.view(), to, held);
    dx7::ddraw::StretchBlt(fresh.view(), from, fresh.view(), to);
    EXPECT_EQ(cached.pixels, fresh.pixels) << "copy " << i + 1;
  }
}

}  // namespace
