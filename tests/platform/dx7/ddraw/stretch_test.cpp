// The stretching Blt against the double-precision stretch, its rectangles and its
// refusals.
#include <random>
#include <string>
#include <vector>

#include "tests/platform/dx7/ddraw/ddraw_fixture.h"
#include "tests/platform/dx7/ddraw/reference_stretch.h"

namespace ddraw_test {
namespace {

constexpr uint32_t kSeed = 20001;
constexpr uint16_t kUntouched = 0xA5A5;

// GoogleTest builds a new fixture for each test, so random_ starts again from kSeed and a test's
// surfaces don't depend on which tests ran before. Within one test, successive surfaces continue
// the sequence.
class StretchTest : public DDrawTest {
 protected:
  SurfacePtr RandomSurface(int32_t width, int32_t height) {
    SurfacePtr surface = CreateColor(width, height);
    const PixelView view = WriteAll(surface);
    // Each 16-bit value is a valid 5-6-5 colour, so the low half of the generator's output serves
    // unchanged.
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) view.row(y)[x] = static_cast<uint16_t>(random_());
    return surface;
  }
  SurfacePtr FilledSurface(int32_t width, int32_t height, uint16_t value) {
    SurfacePtr surface = CreateColor(width, height);
    const PixelView view = WriteAll(surface);
    for (int32_t y = 0; y < height; ++y) std::fill_n(view.row(y), width, value);
    return surface;
  }

  std::mt19937 random_{kSeed};
};

// Keeping the parent's pitch lets row() step over the pixels beside the rectangle. {100, 7, 300,
// 170} becomes a 200 by 163 view whose first pixel is column 100 of row 7. No pixels are copied,
// so the surface must outlive the view.
ConstPixelView SubView(const ConstPixelView& view, const RECT& r) {
  return {view.row(r.top) + r.left, r.right - r.left, r.bottom - r.top, view.pitch};
}

SourcePixel PixelsOf(const ConstPixelView& view, const RECT& rect) {
  // view and rect are captured by value, so the function may outlive the arguments, though not the
  // pixels. With the rectangle {10, 20, 50, 33}, asking for (0, 0) reads column 10 of row 20.
  return [view, rect](int32_t x, int32_t y) {
    return Unpack565(view.row(rect.top + y)[rect.left + x]);
  };
}

int CountOutside(const ConstPixelView& view, const RECT& r, uint16_t value) {
  int count = 0;
  for (int32_t y = 0; y < view.height; ++y)
    for (int32_t x = 0; x < view.width; ++x) {
      // Right and bottom are exclusive, so an empty rectangle has nothing inside and the whole
      // view is examined.
      const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      if (!inside && view.row(y)[x] == value) ++count;
    }
  return count;
}

TEST_F(StretchTest, MatchesTheDoubleStretchWithinOneStep) {
  // The filter runs in single precision: a value within float rounding of a narrowing
  // boundary may land one step off the double computation (a few pixels in a million).
  // Same-size copies and one-pixel sources filter nothing, so they must be exact.
  struct Case {
    std::string name;
    int32_t source_width, source_height;
    RECT sourceRect;
    int32_t dest_width, dest_height;
    RECT destRect;
    int steps;
  };
  for (const Case& c : std::vector<Case>{
           {"the background", 128, 128, {0, 0, 128, 128}, 800, 600, {0, 0, 800, 600}, 1},
           {"reduced", 800, 600, {0, 0, 800, 600}, 110, 70, {3, 5, 100, 66}, 1},
           {"same size", 40, 30, {0, 0, 40, 30}, 40, 30, {0, 0, 40, 30}, 0},
           {"part to part", 64, 64, {10, 20, 50, 33}, 320, 240, {100, 7, 300, 170}, 1},
           {"one pixel", 1, 1, {0, 0, 1, 1}, 40, 20, {2, 3, 35, 20}, 0},
           {"a row to a column", 64, 1, {0, 0, 64, 1}, 8, 40, {1, 0, 6, 40}, 1},
       }) {
    SCOPED_TRACE(c.name + ", seed " + std::to_string(kSeed));
    SurfacePtr source = RandomSurface(c.source_width, c.source_height);
    SurfacePtr dest = FilledSurface(c.dest_width, c.dest_height, kUntouched);
    ASSERT_EQ(dest->Blt(c.destRect, source, c.sourceRect, DDBLT_WAIT), Status::Ok);

    const ConstPixelView dest_view = ReadAll(dest);
    const RECT& d = c.destRect;
    const std::vector<uint16_t> expected = ReferenceStretch(
        PixelsOf(ReadAll(source), c.sourceRect), c.sourceRect.right - c.sourceRect.left,
        c.sourceRect.bottom - c.sourceRect.top, d.right - d.left, d.bottom - d.top);
    EXPECT_EQ(CompareWithin(SubView(dest_view, d), expected, c.steps), "");
    // For "part to part" this is 320 * 240 - 200 * 163 = 44200. A pixel outside that the copy
    // changed makes the count fall short.
    const int outside = c.dest_width * c.dest_height - (d.right - d.left) * (d.bottom - d.top);
    EXPECT_EQ(CountOutside(dest_view, d, kUntouched), outside) << "pixels outside the rectangle";
  }
}

TEST_F(StretchTest, ACopyWithinOneSurfaceReadsTheSourceAsItWasBefore) {
  SurfacePtr surface = RandomSurface(64, 64);
  // The end pointer assumes rows packed at a pitch of 64. The pixels must be saved before the Blt,
  // which overwrites part of its own source.
  const std::vector<uint16_t> before(ReadAll(surface).data, ReadAll(surface).data + 64 * 64);
  const RECT from{0, 0, 48, 48};
  // The rectangles share the 40 by 40 pixels from (8, 8) to (48, 48), so writing straight through
  // would feed results back into the filter as source.
  const RECT to{8, 8, 64, 64};
  ASSERT_EQ(surface->Blt(to, surface, from, 0), Status::Ok);
  const ConstPixelView original{before.data(), 64, 64, 64};
  EXPECT_EQ(CompareWithin(SubView(ReadAll(surface), to),
                          ReferenceStretch(PixelsOf(original, from), 48, 48, 56, 56), 1),
            "");
}

TEST_F(StretchTest, BadRectanglesFlagsAndSurfacesAreRefused) {
  SurfacePtr source = FilledSurface(32, 32, 1);
  SurfacePtr dest = FilledSurface(64, 48, kUntouched);
  const RECT whole32{0, 0, 32, 32};
  const RECT whole64{0, 0, 64, 48};
  struct Case {
    std::string name;
    RECT destRect, sourceRect;
    Status expected;
  };
  // Each case pairs one bad rectangle with one that covers its whole surface, so the refusal can
  // have just one cause among the rectangles.
  for (const Case& c : std::vector<Case>{
           {"empty destination", {5, 5, 5, 20}, whole32, Status::InvalidRect},
           {"inverted destination", {20, 5, 5, 20}, whole32, Status::InvalidRect},
           {"destination left of 0", {-1, 0, 10, 10}, whole32, Status::InvalidRect},
           {"destination past the right", {0, 0, 65, 48}, whole32, Status::InvalidRect},
           {"destination past the bottom", {0, 0, 64, 49}, whole32, Status::InvalidRect},
           {"empty source", whole64, {3, 3, 10, 3}, Status::InvalidRect},
           {"source above 0", whole64, {0, -2, 32, 32}, Status::InvalidRect},
           {"source past its surface", whole64, {0, 0, 33, 32}, Status::InvalidRect},
       })
    EXPECT_EQ(dest->Blt(c.destRect, source, c.sourceRect, DDBLT_WAIT), c.expected) << c.name;

  EXPECT_EQ(dest->Blt(whole64, source, whole32, DDBLT_WAIT | 0x8000), Status::InvalidParams);
  EXPECT_EQ(dest->Blt(whole64, source, whole32, 0x8000), Status::InvalidParams) << "a key flag";
  EXPECT_EQ(dest->Blt(whole64, nullptr, whole32, DDBLT_WAIT), Status::InvalidObject);
  EXPECT_EQ(dest->Blt(whole64, std::make_shared<ForeignSurface>(), whole32, DDBLT_WAIT),
            Status::InvalidObject);
  SurfacePtr z_buffer;
  ASSERT_EQ(ddraw_->CreateSurface(ZBufferDesc(32, 32), z_buffer), Status::Ok);
  EXPECT_EQ(dest->Blt(whole64, z_buffer, whole32, DDBLT_WAIT), Status::InvalidCaps);
  // whole32 fits the 32 by 32 depth buffer, so the rectangles are valid and the kind of surface is
  // what gets refused, as destination here and as source above.
  EXPECT_EQ(z_buffer->Blt(whole32, source, whole32, DDBLT_WAIT), Status::InvalidCaps);
  // The empty RECT makes every pixel count. The check comes last so that one look covers all the
  // refused calls that had dest as their destination.
  EXPECT_EQ(CountOutside(ReadAll(dest), RECT{}, kUntouched), 64 * 48)
      << "a refused copy writes nothing";
}

}  // namespace
}  // namespace ddraw_test
