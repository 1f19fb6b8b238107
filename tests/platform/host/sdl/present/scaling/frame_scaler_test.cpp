// The window's frame scaler: where it samples, how close to the exact bilinear value it
// comes, the layouts it writes, what it leaves alone, and that rescaling only what
// changed gives what scaling everything would.
#include "platform/host/sdl/present/scaling/frame_scaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/pixels/rgb565.h"
#include "platform/pixels/sample_map.h"

namespace host {
namespace {

// A layout is the bytes per pixel, then a shift and a bit count for red, green and blue in turn:
// here red takes bits 16 to 23.
constexpr PixelLayout kXrgb8888{4, {16, 8}, {8, 8}, {0, 8}};
constexpr PixelLayout kXbgr8888{4, {0, 8}, {8, 8}, {16, 8}};
constexpr PixelLayout kRgb565{2, {11, 5}, {5, 6}, {0, 5}};
constexpr PixelLayout kXrgb1555{2, {10, 5}, {5, 5}, {0, 5}};
// 5-6-5 bits in a 32-bit pixel: written through the narrowing tables, not byte by byte.
constexpr PixelLayout kWide565{4, {11, 5}, {5, 6}, {0, 5}};

constexpr uint32_t kSentinel = 0x5A5A5A5A;

struct Picture {
  // The pixels start at zero, which is black in 5-6-5.
  Picture(int width, int height) : width(width), height(height), pixels(width * height) {}

  // Borrows the pixels, so the picture must outlive the frame. The list of changes is left unset,
  // which makes the scaler treat the frame as wholly new.
  Frame frame() const { return {pixels.data(), width, height, width}; }

  int width, height;
  std::vector<uint16_t> pixels;
};

// A fixed seed gives the same picture on each run, so a failure can be repeated.
Picture RandomPicture(int width, int height, unsigned seed) {
  Picture picture(width, height);
  std::mt19937 random(seed);
  for (uint16_t& pixel : picture.pixels) pixel = static_cast<uint16_t>(random());
  return picture;
}

// A screen buffer whose rows carry a margin past their end, filled like everything else
// with kSentinel, that no write may reach.
struct Screen {
  static constexpr int kMargin = 12;

  Screen(int width, int height, const PixelLayout& layout)
      : bytes(static_cast<size_t>(height) * (width * layout.bytes + kMargin)) {
    for (size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<uint8_t>(kSentinel >> (8 * (i % 4)));
    // The pitch counts the margin too: 30 pixels of 4 bytes make 120 + 12 = 132 bytes a row.
    target = {bytes.data(), width * layout.bytes + kMargin, width, height, layout};
  }

  // Reads from this object's own bytes, not through the target's pointer. A copied Screen keeps a
  // target that still points into the original, so only this way does a copy work as a snapshot.
  uint32_t Pixel(int x, int y) const {
    // Starts at zero because a 2-byte layout fills only half of the value.
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + y * target.pitch + x * target.layout.bytes,
                target.layout.bytes);
    return value;
  }

  std::vector<uint8_t> bytes;
  ScaleTarget target;
};

PixelRect Whole(const Picture& picture) { return {0, 0, picture.width, picture.height}; }

// Gives one channel, 0 for red, 1 for green and 2 for blue, widened to 8 bits as the reference
// value the scaled pixels are compared with.
double Widened(uint16_t pixel, int channel) {
  const pixels::Rgb8 colour = pixels::Unpack565(pixel);
  const uint8_t values[] = {colour.r, colour.g, colour.b};
  return values[channel];
}

TEST(FrameScaler, AtTheSameSizeCopiesEveryPixelExactly) {
  const Picture picture = RandomPicture(800, 600, 1);
  for (const PixelLayout& layout : {kXrgb8888, kRgb565}) {
    Screen screen(800, 600, layout);
    // A new scaler has no earlier frame to build on, so the whole picture is written.
    FrameScaler().Scale(picture.frame(), screen.target, {0, 0, 800, 600});
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 800; ++x) {
        const uint16_t pixel = picture.pixels[y * 800 + x];
        // With 2 bytes the 5-6-5 value must come back unaltered; with 4, each channel is widened
        // and the unused top byte is set to 0xFF.
        const uint32_t expected =
            layout.bytes == 2 ? pixel
                              : 0xFF000000u | static_cast<uint32_t>(Widened(pixel, 0)) << 16 |
                                    static_cast<uint32_t>(Widened(pixel, 1)) << 8 |
                                    static_cast<uint32_t>(Widened(pixel, 2));
        ASSERT_EQ(screen.Pixel(x, y), expected)
            << x << "," << y << ", " << layout.bytes << " bytes";
      }
    }
  }
}

TEST(FrameScaler, ComesWithinThreeStepsOfTheExactCentreAlignedBilinearValue) {
  // Each axis's weight lies within 1/256 of the exact one, which moves a value by at most
  // 255/256 per axis, and each axis's mix is rounded to 8 bits, by at most 1/2: under 3
  // steps of 8 bits, far below the 5-6-5 frame's own steps of 4 and 8.
  constexpr double kTolerance = 3.0;
  const Picture picture = RandomPicture(37, 23, 2);
  // Between them the sizes enlarge, shrink, keep the picture as it is, stretch one axis alone
  // (41x23 across, 37x90 down) and reduce it to a single pixel.
  const struct {
    int width, height;
  } sizes[] = {{100, 61}, {20, 11}, {37, 23}, {41, 23}, {1, 1}, {37, 90}};
  // Runs each set of row kernels offered here, not just the one a default scaler would pick, so
  // that all are held to the same bound.
  for (const RowKernels* kernels : AvailableRowKernels()) {
    for (const auto& size : sizes) {
      Screen screen(size.width, size.height, kXrgb8888);
      FrameScaler(*kernels).Scale(picture.frame(), screen.target, {0, 0, size.width, size.height});
      for (int y = 0; y < size.height; ++y) {
        const double sy = pixels::SourceCoordinate(y, picture.height, size.height);
        // The second row is clamped at the last one; there both samples are equal, so the weight
        // between them no longer matters.
        const int y0 = static_cast<int>(sy), y1 = std::min(y0 + 1, picture.height - 1);
        for (int x = 0; x < size.width; ++x) {
          const double sx = pixels::SourceCoordinate(x, picture.width, size.width);
          const int x0 = static_cast<int>(sx), x1 = std::min(x0 + 1, picture.width - 1);
          const auto at = [&](int px, int py, int channel) {
            return Widened(picture.pixels[py * picture.width + px], channel);
          };
          for (int channel = 0; channel < 3; ++channel) {
            // Mixes along x in the upper and the lower row, then along y between the two results,
            // in floating point and without rounding.
            const double top =
                at(x0, y0, channel) * (1 - (sx - x0)) + at(x1, y0, channel) * (sx - x0);
            const double bottom =
                at(x0, y1, channel) * (1 - (sx - x0)) + at(x1, y1, channel) * (sx - x0);
            const double exact = top * (1 - (sy - y0)) + bottom * (sy - y0);
            // The shift is 16, 8 and 0 for red, green and blue, matching the layout chosen above.
            const auto shown =
                static_cast<double>((screen.Pixel(x, y) >> (16 - 8 * channel)) & 0xFF);
            ASSERT_LE(std::abs(shown - exact), kTolerance)
                << kernels->name << ", " << size.width << "x" << size.height << " at " << x << ","
                << y << ", channel " << channel;
          }
        }
      }
    }
  }
}

TEST(FrameScaler, PutsEachChannelWhereTheLayoutSaysAndSetsTheOtherBits) {
  // Red 31 -> 255, green 21 -> 85, blue 10 -> 82.
  constexpr uint16_t kColour = 0xF800 | 21 << 5 | 10;
  // In 5-5-5, green 21 of 63 becomes 10 of 31 and the unused bit 15 is set, while plain 5-6-5
  // gives back the source value 0xFAAA. The wide 5-6-5 layout sets its whole upper half.
  const struct {
    PixelLayout layout;
    uint32_t expected;
  } cases[] = {{kXrgb8888, 0xFFFF5552},
               {kXbgr8888, 0xFF5255FF},
               {kRgb565, 0xFAAA},
               {kXrgb1555, 0x8000 | 31 << 10 | 10 << 5 | 10},
               {kWide565, 0xFFFF0000 | 0xFAAA}};
  Picture picture(9, 5);
  std::fill(picture.pixels.begin(), picture.pixels.end(), kColour);
  for (const auto& c : cases) {
    // Equal neighbours mix to themselves exactly, at any scale.
    Screen screen(13, 7, c.layout);
    FrameScaler().Scale(picture.frame(), screen.target, {0, 0, 13, 7});
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x)
        ASSERT_EQ(screen.Pixel(x, y), c.expected)
            << std::hex << c.expected << " at " << x << "," << y;
  }
}

TEST(FrameScaler, WritesInsideItsPlaceAndTheBarsOutsideIt) {
  // Off-centre, with unequal bars on the four sides, so swapped axes or a wrong offset would show.
  const PixelRect place{7, 3, 16, 12};
  Picture picture(8, 6);  // black
  Screen screen(30, 20, kXrgb8888);
  const auto inside = [&](int x, int y) {
    return x >= place.x && x < place.x + place.width && y >= place.y && y < place.y + place.height;
  };
  // Looks at the bytes past the 30 visible pixels of each row. The index restarts with each row,
  // yet agrees with the constructor's fill because the 132-byte pitch is a multiple of 4.
  const auto margins_untouched = [&] {
    for (int y = 0; y < 20; ++y)
      for (int i = 30 * 4; i < screen.target.pitch; ++i)
        if (screen.bytes[y * screen.target.pitch + i] !=
            static_cast<uint8_t>(kSentinel >> (8 * (i % 4))))
          return false;
    return true;
  };

  // Scaling alone must leave the bars as they were; painting them is left to FillOutside.
  FrameScaler().Scale(picture.frame(), screen.target, place);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x)
      ASSERT_EQ(screen.Pixel(x, y), inside(x, y) ? 0xFF000000u : kSentinel) << x << "," << y;
  EXPECT_TRUE(margins_untouched());

  // White now, because the bars are painted opaque black and a black picture could not be told
  // from them.
  std::fill(picture.pixels.begin(), picture.pixels.end(), uint16_t{0xFFFF});
  FrameScaler().Scale(picture.frame(), screen.target, place);
  FrameScaler::FillOutside(screen.target, place);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x)
      ASSERT_EQ(screen.Pixel(x, y), inside(x, y) ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
  EXPECT_TRUE(margins_untouched());
}

TEST(FrameScaler, RescalingWhatChangedGivesWhatScalingEverythingWould) {
  const Picture before = RandomPicture(40, 30, 3);
  // The changes cover an inner block, both extreme corners, a full-width band, a full-height
  // column and a block on the right edge. Edges matter because a changed pixel also affects the
  // output mixed from its neighbours.
  const std::vector<PixelRect> changes[] = {{{11, 7, 5, 3}},
                                            {{0, 0, 1, 1}},
                                            {{39, 29, 1, 1}},
                                            {{0, 12, 40, 2}},
                                            {{20, 0, 3, 30}},
                                            {{38, 5, 2, 9}},
                                            // Bands as the display gives them: one under the other,
                                            // the rows between them sampled by both.
                                            {{3, 4, 9, 5}, {14, 9, 20, 6}, {1, 20, 3, 2}},
                                            {{0, 0, 40, 1}, {0, 1, 1, 1}}};
  const struct {
    // One place enlarges the 40x30 picture, one shrinks it and one keeps its size.
    int width, height;
  } places[] = {{103, 77}, {17, 13}, {40, 30}};
  for (const auto& size : places) {
    const PixelRect place{2, 1, size.width, size.height};
    for (const std::vector<PixelRect>& change : changes) {
      Picture after = before;
      std::mt19937 random(4);
      for (const PixelRect& rect : change)
        for (int y = rect.y; y < rect.y + rect.height; ++y)
          for (int x = rect.x; x < rect.x + rect.width; ++x)
            after.pixels[y * 40 + x] = static_cast<uint16_t>(random());

      // Four columns and two rows larger than the place, which starts at 2,1, so a border of
      // untouched pixels surrounds it.
      Screen updated(size.width + 4, size.height + 2, kXrgb8888);
      FrameScaler scaler;
      // This first pass gives the scaler the frame and place that the partial update builds on;
      // without it the next call would redraw everything.
      scaler.Scale(before.frame(), updated.target, place);
      // Taken between the two passes, to tell later which pixels the update altered.
      const Screen old = updated;
      Frame changed = after.frame();
      changed.changed = change;
      // A span owns nothing, so the rectangles are copied into a vector before being kept.
      const std::vector<PixelRect> written = [&] {
        const std::span<const PixelRect> rects = scaler.Scale(changed, updated.target, place);
        return std::vector<PixelRect>(rects.begin(), rects.end());
      }();
      // The reference comes from a new scaler on a screen with the same initial fill, so the
      // buffers can be compared byte for byte, border and margins included.
      Screen whole(size.width + 4, size.height + 2, kXrgb8888);
      FrameScaler().Scale(after.frame(), whole.target, place);

      const std::string where = std::to_string(size.width) + "x" + std::to_string(size.height) +
                                ", change at " + std::to_string(change[0].x) + "," +
                                std::to_string(change[0].y);
      ASSERT_EQ(updated.bytes, whole.bytes) << where;
      // What it says it wrote holds every pixel that differs, and is no more than it must be.
      ASSERT_EQ(written.size(), change.size()) << where;
      // One rectangle comes back for each change, so a pixel may lie in any of them.
      const auto covered = [&](int x, int y) {
        for (const PixelRect& r : written)
          if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
        return false;
      };
      // A pixel that differs from the snapshot must lie in a reported rectangle; one inside that
      // kept its value is no error.
      for (int y = 0; y < updated.target.height; ++y)
        for (int x = 0; x < updated.target.width; ++x)
          ASSERT_TRUE(updated.Pixel(x, y) == old.Pixel(x, y) || covered(x, y))
              << where << ": " << x << "," << y << " changed outside";
      // Reporting the whole place would pass the checks above, so each rectangle must also be
      // smaller than it.
      for (const PixelRect& r : written)
        EXPECT_LT(r.width * r.height, place.width * place.height) << where;
    }
  }
  Screen screen(40, 30, kXrgb8888);
  FrameScaler scaler;
  scaler.Scale(before.frame(), screen.target, Whole(before));
  const Screen untouched = screen;
  Frame unchanged = before.frame();
  // An empty list states that nothing changed, unlike an unset one, which means that the changes
  // are unknown.
  unchanged.changed = std::span<const PixelRect>{};
  EXPECT_TRUE(scaler.Scale(unchanged, screen.target, Whole(before)).empty());
  EXPECT_EQ(screen.bytes, untouched.bytes) << "nothing changed, yet something was written";
  // Another place, or a first frame: everything, whatever changed.
  const auto only = [](std::span<const PixelRect> rects) {
    // Any count other than one yields a rectangle that equals no expected one, so the comparison
    // fails without reading past the span.
    return rects.size() == 1 ? rects[0] : PixelRect{-1, -1, -1, -1};
  };
  // The last frame was drawn at 40x30, so its output cannot serve a 20x15 place, even for a frame
  // marked unchanged.
  EXPECT_EQ(only(scaler.Scale(unchanged, screen.target, {0, 0, 20, 15})),
            (PixelRect{0, 0, 20, 15}));
  // A new scaler has drawn nothing yet, so the empty list of changes cannot spare it the full
  // picture.
  EXPECT_EQ(only(FrameScaler().Scale(unchanged, screen.target, Whole(before))), Whole(before));
  // A frame that does not say what changed is new throughout.
  EXPECT_EQ(only(scaler.Scale(before.frame(), screen.target, {0, 0, 20, 15})),
            (PixelRect{0, 0, 20, 15}));
}

}  // namespace
}  // namespace host
