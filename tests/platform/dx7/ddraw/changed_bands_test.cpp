// The bands the display names with each of the program's frames, held to the oracle: a
// comparison of each frame's pixels with the frame's before it (support::FrameChanges
// and the pixels themselves). They must cover every pixel that changed, and little
// more than each row's span of changed pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/dx7/memory/changed_bands.h"
#include "tests/support/frame_changes.h"
#include "tests/support/temp_folder.h"
#include "tools/headless_program/headless_program.h"

namespace {

using host::PixelRect;

// Past the first bounce off each side, and through the turns where the cube is seen
// square to the screen.
constexpr int kFrames = 720;

int64_t Area(const PixelRect& r) { return int64_t{r.width} * r.height; }

TEST(ChangedBands, CoverEveryPixelThatTheProgramsFramesChangeAndLittleMore) {
  support::TempFolder folder;
  support::FrameChanges oracle;
  std::vector<uint16_t> previous;
  // The bands' area over the run, the smallest rectangles around each frame's changes,
  // and the spans from each row's first changed pixel to its last.
  int64_t band_area = 0, box_area = 0, row_span_area = 0;
  const int status = headless_program::RunProgram(
      folder.path(), kFrames, [&](int number, const host::Frame& frame) {
        const PixelRect box = oracle.Next(frame);
        const auto pixel = [&](int x, int y) { return frame.pixels[y * frame.pitch + x]; };
        if (number == 1) {
          EXPECT_FALSE(frame.changed) << "the first frame is new throughout";
        } else {
          ASSERT_TRUE(frame.changed) << "frame " << number;
          const std::span<const PixelRect> bands = *frame.changed;
          ASSERT_LE(bands.size(), dx7::memory::kMostChangedBands);
          // Apart and top to bottom, so that each row lies in one band at most.
          std::vector<const PixelRect*> band_of_row(static_cast<size_t>(frame.height));
          int below = 0;
          for (const PixelRect& band : bands) {
            ASSERT_GE(band.y, below) << "frame " << number;
            below = band.y + band.height;
            ASSERT_LE(below, frame.height);
            for (int y = band.y; y < below; ++y) band_of_row[y] = &band;
            band_area += Area(band);
          }
          box_area += Area(box);
          for (int y = box.y; y < box.y + box.height; ++y) {
            const PixelRect* band = band_of_row[y];
            int first = box.x + box.width, end = box.x;
            for (int x = box.x; x < box.x + box.width; ++x) {
              if (pixel(x, y) == previous[y * frame.width + x]) continue;
              ASSERT_TRUE(band != nullptr && x >= band->x && x < band->x + band->width)
                  << "frame " << number << ": " << x << "," << y << " changed outside the bands";
              first = std::min(first, x);
              end = x + 1;
            }
            row_span_area += std::max(end - first, 0);
          }
        }
        previous.resize(static_cast<size_t>(frame.width) * frame.height);
        for (int y = 0; y < frame.height; ++y)
          for (int x = 0; x < frame.width; ++x) previous[y * frame.width + x] = pixel(x, y);
      });
  ASSERT_EQ(status, 0);
  // Eight bands cannot follow the cube's outline row by row: over these frames they
  // cover 1.11 times the rows' spans (and 0.78 of the boxes). A fifth more than the
  // spans is the most allowed, and always less than the boxes.
  const double of_spans = static_cast<double>(band_area) / static_cast<double>(row_span_area);
  EXPECT_LT(of_spans, 1.2);
  EXPECT_LT(band_area, box_area);
}

}  // namespace
