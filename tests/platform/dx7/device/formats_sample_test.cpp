/*
 * Checks the pixel arithmetic beneath the device, with no device involved: narrowing and widening
 * 5-6-5 colour, quantising depth, and point and bilinear texture sampling. Fixed-point results are
 * held against plain double formulas, ReferenceNarrow for rounding and ReferenceBilinear for
 * blending. Small input ranges are walked in full, while larger ones are sampled with fixed seeds
 * so that a failure repeats. The sampling tests read from CoordinateTexture, whose red channel
 * tells which column a sample came from.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/dx7/device/formats.h"
#include "platform/dx7/device/sample.h"
#include "platform/pixels/rgb565.h"

namespace dx7::device {
namespace {

// Scales 0..255 to 0..levels and rounds halves up. For 128 and 31 levels: 128 * 31 / 255 = 15.56,
// plus 0.5 is 16.06, and the floor is 16. The result is a whole number, so the tests can compare
// it for exact equality.
double ReferenceNarrow(double value, int levels) {
  return std::floor(value * levels / 255.0 + 0.5);
}

TEST(Formats, NarrowingTheProductMatchesTheRoundingRuleExactly) {
  // White modulation: every texel value of the 8.8 range.
  for (uint32_t texel = 0; texel <= kWhiteTexel; ++texel) {
    const uint32_t product = texel * kModulationOne;
    const double value = texel / 256.0;
    ASSERT_EQ(NarrowProduct<31>(product), ReferenceNarrow(value, 31)) << texel;
    ASSERT_EQ(NarrowProduct<63>(product), ReferenceNarrow(value, 63)) << texel;
  }
  std::mt19937 random(7);
  std::uniform_int_distribution<uint32_t> texels(0, kWhiteTexel), factors(0, kModulationOne);
  for (int i = 0; i < 100000; ++i) {
    // Walking every texel and factor pair would take too long, so random pairs stand in for them.
    // Both ranges include their upper ends.
    const uint32_t t = texels(random), m = factors(random);
    const double value = static_cast<double>(t) * m / double{1u << kProductFractionBits};
    ASSERT_EQ(NarrowProduct<31>(t * m), ReferenceNarrow(value, 31)) << t << " x " << m;
  }
}

TEST(Formats, EveryTexelWidensByBitReplicationAndSurvivesWhiteDiffuse) {
  // The counter is wider than a pixel on purpose: a uint16_t would wrap to 0 and never reach
  // 65536.
  for (uint32_t pixel = 0; pixel < 65536; ++pixel) {
    const Texel t = WidenTexel(static_cast<uint16_t>(pixel));
    const Rgb8 c = Unpack565(static_cast<uint16_t>(pixel));
    ASSERT_EQ(t.r, uint32_t{c.r} << 8) << pixel;
    ASSERT_EQ(t.g, uint32_t{c.g} << 8) << pixel;
    ASSERT_EQ(t.b, uint32_t{c.b} << 8) << pixel;
    ASSERT_EQ(::pixels::Red8InPlace(pixel), c.r) << pixel;
    ASSERT_EQ(::pixels::Green8InPlace(pixel), c.g) << pixel;
    ASSERT_EQ(::pixels::Blue8InPlace(pixel), c.b) << pixel;
    // Widening a pixel, modulating by one and packing it again must give back the same pixel, or
    // unlit white geometry would shift a texture's colours.
    ASSERT_EQ(PackProducts(t.r * kModulationOne, t.g * kModulationOne, t.b * kModulationOne),
              pixel);
  }
}

TEST(Formats, DepthQuantisesEachStepToItself) {
  for (int step = 0; step <= 65535; ++step)
    ASSERT_EQ(QuantizeDepth(static_cast<float>(step / 65535.0) * kDepthScale), step);
  // Out-of-range depths clamp to the ends. NaN fails every ordered comparison, and converting it
  // to an integer is undefined in C++, so it has to be caught and sent to 0 before the conversion.
  EXPECT_EQ(QuantizeDepth(-3.0f), 0);
  EXPECT_EQ(QuantizeDepth(70000.0f), 65535);
  EXPECT_EQ(QuantizeDepth(NAN), 0);
}

// A texture whose texel (x, y) is Pack565(x, y, 0), so a sample names its own texel.
struct CoordinateTexture {
  int32_t width, height;
  std::vector<uint16_t> texels;
  // The remainders keep each coordinate within its 5 or 6 bits. Red therefore names a column
  // uniquely only up to a width of 32.
  CoordinateTexture(int32_t w, int32_t h) : width(w), height(h), texels(w * h) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) texels[y * w + x] = Pack565(x % 32, y % 64, 0);
  }
  // The view is built on a pointer into texels, so the texture must outlive it. Rows are stored
  // without gaps, hence the width given again as the last argument.
  TextureView view(std::optional<ColorKeyRange> key = {}) {
    return MakeTextureView(PixelView{texels.data(), width, height, width}, key);
  }
};

TEST(Sampling, PointTakesTheTexelWhoseCellHoldsTheCoordinateAndWraps) {
  struct Case {
    int32_t size;
    float u;
    uint32_t texel;
  };
  // The texel is floor(u * size), wrapped. For size 8, u = 2.3 gives 18 and wraps to 2. For -0.01
  // the floor of -0.08 is -1, which wraps to 7; truncating toward zero would wrongly give 0. Size
  // 6 covers wrapping where a bit mask can't work.
  const Case cases[] = {
      {8, 0.0f, 0},  {8, 0.124f, 0}, {8, 0.125f, 1}, {8, 0.99f, 7}, {8, 1.0f, 0},  {8, -0.01f, 7},
      {8, -1.0f, 0}, {8, 2.3f, 2},   {6, -0.01f, 5}, {6, 1.0f, 0},  {6, -1.1f, 5},
  };
  for (const Case& c : cases) {
    CoordinateTexture texture(c.size, 1);
    const Texel t = SamplePoint(texture.view(), c.u, 0.5f, false);
    EXPECT_EQ(t.r >> kTexelFractionBits, Widen5(c.texel)) << "size " << c.size << " u " << c.u;
  }
}

// Bilinear on the widened texels, in double, as the rounding rule states it.
double ReferenceBilinear(const std::vector<double>& row, double u) {
  const int n = static_cast<int>(row.size());
  // Texel centres sit at half-integers, hence the 0.5. With four texels, u = 0.25 gives x = 0.5,
  // an even blend of texels 0 and 1, and u = 0 gives x = -0.5, an even blend of 3 and 0.
  const double x = u * n - 0.5;
  const double x0 = std::floor(x);
  const double f = x - x0;
  // The remainder keeps the sign of a negative index in C++, so n is added and the remainder taken
  // again: -1 becomes 3 for n = 4.
  auto at = [&](double i) { return row[((static_cast<int>(i) % n) + n) % n]; };
  return at(x0) * (1 - f) + at(x0 + 1) * f;
}

TEST(Sampling, BilinearWeightsAtCentresBetweenThemAndAcrossTheWrap) {
  CoordinateTexture texture(4, 1);
  const std::vector<double> row = {Widen5(0), Widen5(1), Widen5(2), Widen5(3)};
  struct Case {
    float u;
    const char* where;
  };
  const Case cases[] = {{0.125f, "centre of texel 0"}, {0.375f, "centre of texel 1"},
                        {0.25f, "halfway 0..1"},       {0.3125f, "quarter from 1"},
                        {0.0f, "wrap: halfway 3..0"},  {1.0f, "wrap at u = 1"},
                        {-0.05f, "just below 0"},      {0.9f, "toward the last edge"}};
  for (const Case& c : cases) {
    const Texel t = SampleBilinear(texture.view(), c.u, 0.5f, false);
    // 8-bit weights lose under 1/256 of the channel; the result is truncated to 8.8.
    EXPECT_NEAR(t.r / 256.0, ReferenceBilinear(row, c.u), 1.0) << c.where;
    // The label decides which cases get the exact check, so a centre case must keep a name
    // starting with "centre". At a centre one texel has the full weight and nothing may be lost.
    if (!std::string_view(c.where).starts_with("centre")) continue;
    EXPECT_EQ(t.r, row[static_cast<int>(c.u * 4)] * 256) << c.where;
  }
}

TEST(Sampling, BilinearStaysWithinOneStepOfTheDoubleReference) {
  // A power-of-two size wraps by mask, any other by division.
  for (int32_t size : {8, 6}) {
    CoordinateTexture texture(size, size);
    std::vector<double> row;  // red varies along u only: one row is the reference
    for (int x = 0; x < size; ++x) row.push_back(Widen5(x));
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-2.0f, 2.0f);
    for (int i = 0; i < 20000; ++i) {
      const float u = coordinate(random), v = coordinate(random);
      const Texel t = SampleBilinear(texture.view(), u, v, false);
      // The comparison is made in 5-bit steps. A tiny loss in the weights can push a value across
      // a rounding boundary, so one step of difference is allowed.
      const uint32_t r5 = NarrowProduct<31>(t.r * kModulationOne);
      const double expected = ReferenceNarrow(ReferenceBilinear(row, u), 31);
      ASSERT_LE(std::abs(static_cast<double>(r5) - expected), 1.0)
          << "size " << size << " u " << u << " seed 11";
    }
  }
}

TEST(Sampling, ColourKeyDropsTheSampleOnlyWhenTheNearestTexelIsKeyed) {
  CoordinateTexture texture(2, 1);
  const uint16_t keyed = texture.texels[0];
  const ColorKeyRange key{keyed, keyed};
  // Point: the keyed texel is transparent only with the key in use.
  EXPECT_TRUE(SamplePoint(texture.view(key), 0.25f, 0.5f, true).keyed);
  EXPECT_FALSE(SamplePoint(texture.view(key), 0.25f, 0.5f, false).keyed);
  EXPECT_FALSE(SamplePoint(texture.view(key), 0.75f, 0.5f, true).keyed);
  // Bilinear, nearest keyed: transparent.
  EXPECT_TRUE(SampleBilinear(texture.view(key), 0.3f, 0.5f, true).keyed);
  // Bilinear, nearest opaque: the keyed neighbour contributes nothing.
  const Texel t = SampleBilinear(texture.view(key), 0.6f, 0.5f, true);
  EXPECT_FALSE(t.keyed);
  // u = 0.6 gives x = 0.6 * 2 - 0.5 = 0.7, a plain blend of 30% texel 0 and 70% texel 1. With the
  // key in use the result must be texel 1 at full strength, so the key colour doesn't bleed into
  // the edges of a cut-out.
  EXPECT_EQ(t.r, uint32_t{Widen5(1)} * 256);
  // Without the key the same sample blends both.
  EXPECT_LT(SampleBilinear(texture.view(key), 0.6f, 0.5f, false).r, uint32_t{Widen5(1)} * 256);
}

}  // namespace
}  // namespace dx7::device
