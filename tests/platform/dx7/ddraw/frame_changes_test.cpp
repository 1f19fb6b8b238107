// What FrameChanges reports between frames: the smallest rectangle around every changed
// pixel, wherever in the row it lies, and nothing where nothing changed.
#include "tests/support/frame_changes.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace support {
namespace {

using host::Frame;
using host::PixelRect;

// 13 pixels a row: three whole words of four and one pixel over. The rows lie in a
// buffer 3 pixels wider, whose margin is no part of the frame.
constexpr int kWidth = 13, kHeight = 6, kPitch = 16;

struct Pixels {
  std::vector<uint16_t> buffer = std::vector<uint16_t>(kPitch * kHeight, 0x1234);
  uint16_t& at(int x, int y) { return buffer[y * kPitch + x]; }
  Frame frame() const { return {buffer.data(), kWidth, kHeight, kPitch}; }
};

TEST(FrameChanges, AFirstOrResizedFrameIsNewThroughout) {
  FrameChanges changes;
  Pixels pixels;
  EXPECT_EQ(changes.Next(pixels.frame()), (PixelRect{0, 0, kWidth, kHeight}));
  EXPECT_EQ(changes.Next(pixels.frame()), PixelRect{});
  changes.Forget();
  EXPECT_EQ(changes.Next(pixels.frame()), (PixelRect{0, 0, kWidth, kHeight}));
  const Frame narrower{pixels.buffer.data(), kWidth - 1, kHeight, kPitch};
  EXPECT_EQ(changes.Next(narrower), (PixelRect{0, 0, kWidth - 1, kHeight}));
}

TEST(FrameChanges, BoundsEveryChangedPixel) {
  const struct {
    std::vector<std::pair<int, int>> changed;
    PixelRect expected;
  } cases[] = {
      {{{5, 2}}, {5, 2, 1, 1}},
      {{{0, 0}}, {0, 0, 1, 1}},
      {{{12, 5}}, {12, 5, 1, 1}},        // the pixel past the last whole word
      {{{3, 1}, {4, 1}}, {3, 1, 2, 1}},  // either side of a word's edge
      {{{7, 1}, {2, 3}, {11, 3}, {6, 4}}, {2, 1, 10, 4}},
      // A later row reaching further out on both sides than the first.
      {{{6, 0}, {1, 2}, {12, 2}}, {1, 0, 12, 3}},
  };
  for (const auto& c : cases) {
    FrameChanges changes;
    Pixels pixels;
    changes.Next(pixels.frame());
    // The margin changes too, and does not count.
    for (int y = 0; y < kHeight; ++y) pixels.at(kWidth + 1, y) = 0x4321;
    for (const auto& [x, y] : c.changed) pixels.at(x, y) = 0xBEEF;
    EXPECT_EQ(changes.Next(pixels.frame()), c.expected) << c.expected.x << "," << c.expected.y;
    // Remembered: the same frame again has no changes, and changing back is one.
    EXPECT_EQ(changes.Next(pixels.frame()), PixelRect{});
    for (const auto& [x, y] : c.changed) pixels.at(x, y) = 0x1234;
    EXPECT_EQ(changes.Next(pixels.frame()), c.expected);
    EXPECT_EQ(changes.Next(pixels.frame()), PixelRect{});
  }
}

}  // namespace
}  // namespace support
