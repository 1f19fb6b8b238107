/*
 * Works out in doubles what a bilinear stretch to 5-6-5 should give, and measures how far a
 * surface is from such a result. ReferenceStretch takes two source positions and a weight per axis
 * from SampleAt, blends the four pixels they name and packs the blend. CompareWithin then judges
 * each pixel by its worst channel, through ChannelSteps.
 */
#include "tests/platform/dx7/ddraw/reference_stretch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace ddraw_test {
namespace {

struct Sample {
  int32_t first, second;
  // The share of `second`, from 0 up to but not including 1; `first` gets the rest.
  double weight;
};

Sample SampleAt(int32_t dest, int32_t source_size, int32_t dest_size) {
  // From 16 to 64, destination 2 gives 2.5 * 16 / 64 - 0.5 = 0.125: pixels 0 and 1, weight 0.125.
  // Destination 63 gives 15.375, clamped to 15, so both positions are 15 and the weight is 0.
  const double s = std::clamp((dest + 0.5) * source_size / dest_size - 0.5, 0.0,
                              static_cast<double>(source_size - 1));
  const int32_t first = static_cast<int32_t>(std::floor(s));
  return {first, std::min(first + 1, source_size - 1), s - first};
}

// 0x0821 against 0 is one step in each channel, so the result is 1, not 3.
int ChannelSteps(uint16_t a, uint16_t b) {
  const int dr = std::abs((a >> 11) - (b >> 11));
  const int dg = std::abs(((a >> 5) & 63) - ((b >> 5) & 63));
  const int db = std::abs((a & 31) - (b & 31));
  return std::max({dr, dg, db});
}

}  // namespace

std::vector<uint16_t> ReferenceStretch(const SourcePixel& source, int32_t source_width,
                                       int32_t source_height, int32_t dest_width,
                                       int32_t dest_height) {
  std::vector<uint16_t> out(static_cast<size_t>(dest_width) * dest_height);
  for (int32_t y = 0; y < dest_height; ++y) {
    const Sample sy = SampleAt(y, source_height, dest_height);
    for (int32_t x = 0; x < dest_width; ++x) {
      const Sample sx = SampleAt(x, source_width, dest_width);
      const dx7::Rgb8 p00 = source(sx.first, sy.first), p10 = source(sx.second, sy.first);
      const dx7::Rgb8 p01 = source(sx.first, sy.second), p11 = source(sx.second, sy.second);
      // Nothing is rounded between the two passes; only the packing narrows the value.
      auto filter = [&](auto channel) {
        const double top = channel(p00) * (1 - sx.weight) + channel(p10) * sx.weight;
        const double bottom = channel(p01) * (1 - sx.weight) + channel(p11) * sx.weight;
        return top * (1 - sy.weight) + bottom * sy.weight;
      };
      out[static_cast<size_t>(y) * dest_width + x] =
          dx7::Pack565FromUnrounded(filter([](dx7::Rgb8 p) { return static_cast<double>(p.r); }),
                                    filter([](dx7::Rgb8 p) { return static_cast<double>(p.g); }),
                                    filter([](dx7::Rgb8 p) { return static_cast<double>(p.b); }));
    }
  }
  return out;
}

std::string CompareWithin(const dx7::ConstPixelView& actual, const std::vector<uint16_t>& expected,
                          int steps) {
  int differing = 0, largest = 0;
  std::ostringstream first;
  const int32_t width = actual.width;
  for (int32_t y = 0; y < actual.height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      // `expected` has no padding between rows, while `actual` may have a wider pitch, hence
      // row().
      const uint16_t want = expected[static_cast<size_t>(y) * width + x];
      const int d = ChannelSteps(actual.row(y)[x], want);
      largest = std::max(largest, d);
      // The count rises only past the tolerance, so the text is written once, for the first such
      // pixel.
      if (d > steps && differing++ == 0)
        first << " first at (" << x << ", " << y << "): " << actual.row(y)[x] << " for " << want;
    }
  if (differing == 0) return "";
  std::ostringstream report;
  report << differing << " pixels off by more than " << steps << " steps;" << first.str()
         << "; largest " << largest;
  return report.str();
}

}  // namespace ddraw_test
