#include "platform/host/letterbox.h"

#include <gtest/gtest.h>

namespace host {
namespace {

struct LetterboxCase {
  int output_width;
  int output_height;
  PixelRect expected;
};

class LetterboxOf800x600 : public testing::TestWithParam<LetterboxCase> {};

TEST_P(LetterboxOf800x600, KeepsTheAspectCentredInTheOutput) {
  const LetterboxCase& c = GetParam();
  EXPECT_EQ(Letterbox(c.output_width, c.output_height, 800, 600), c.expected)
      << c.output_width << "x" << c.output_height;
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, LetterboxOf800x600,
    testing::Values(
        // 4:3 outputs are filled exactly, with no sliver of bar from rounding.
        LetterboxCase{800, 600, {0, 0, 800, 600}}, LetterboxCase{1024, 768, {0, 0, 1024, 768}},
        LetterboxCase{640, 480, {0, 0, 640, 480}},
        // Wider outputs: pillarbox.
        LetterboxCase{1280, 720, {160, 0, 960, 720}},
        LetterboxCase{1920, 1080, {240, 0, 1440, 1080}},
        LetterboxCase{1366, 768, {171, 0, 1024, 768}},
        LetterboxCase{1920, 1200, {160, 0, 1600, 1200}},
        LetterboxCase{2560, 1440, {320, 0, 1920, 1440}},
        // Taller outputs: letterbox.
        LetterboxCase{1280, 1024, {0, 32, 1280, 960}}, LetterboxCase{600, 800, {0, 175, 600, 450}},
        // Odd sizes round the picture to the nearest pixel and the bars down, so the
        // picture never leaves the output.
        LetterboxCase{1023, 767, {0, 0, 1023, 767}}, LetterboxCase{1001, 600, {100, 0, 800, 600}},
        LetterboxCase{801, 601, {0, 0, 801, 601}}, LetterboxCase{1025, 768, {0, 0, 1024, 768}},
        LetterboxCase{3, 2, {0, 0, 3, 2}}, LetterboxCase{1, 1, {0, 0, 1, 1}}));

TEST(Letterbox, EmptyOutputOrPictureGivesAnEmptyRectangle) {
  EXPECT_EQ(Letterbox(0, 600, 800, 600), PixelRect{});
  EXPECT_EQ(Letterbox(800, -1, 800, 600), PixelRect{});
  EXPECT_EQ(Letterbox(800, 600, 0, 600), PixelRect{});
}

TEST(Letterbox, PictureStaysInsideEveryOutputAndTouchesTwoOppositeSides) {
  for (int width = 1; width <= 400; width += 7) {
    for (int height = 1; height <= 400; height += 5) {
      const PixelRect r = Letterbox(width, height, 800, 600);
      ASSERT_GE(r.x, 0);
      ASSERT_GE(r.y, 0);
      ASSERT_LE(r.x + r.width, width);
      ASSERT_LE(r.y + r.height, height);
      ASSERT_TRUE((r.x == 0 && r.width == width) || (r.y == 0 && r.height == height))
          << width << "x" << height;
      // Centred: the two bars differ by at most one pixel.
      ASSERT_LE((width - r.width) - 2 * r.x, 1);
      ASSERT_LE((height - r.height) - 2 * r.y, 1);
    }
  }
}

}  // namespace
}  // namespace host
