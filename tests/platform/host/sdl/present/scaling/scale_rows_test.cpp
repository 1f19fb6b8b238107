// The frame scaler's row kernels: the scalar reference on known values, and every
// vector set this processor runs held to it bit for bit, row tails included.
#include "platform/host/sdl/present/scaling/scale_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace host {
namespace {

uint32_t Bytes(uint32_t b0, uint32_t b1, uint32_t b2, uint32_t b3) {
  return b0 | b1 << 8 | b2 << 16 | b3 << 24;
}

TEST(ScalarRowKernels, WidenByBitReplicationIntoTheBytesAsked) {
  const uint16_t pixels[] = {0xF800, 0x07E0, 0x001F, 0x8410, 0x0000};
  uint32_t out[5];
  ScalarRowKernels().widen(pixels, 5, LaneOrder{2, 1, 0}, out);
  EXPECT_EQ(out[0], Bytes(0, 0, 255, 255));
  EXPECT_EQ(out[1], Bytes(0, 255, 0, 255));
  EXPECT_EQ(out[2], Bytes(255, 0, 0, 255));
  // 10000 100000 10000: each channel's top bit, widened to 0x84 and 0x82.
  EXPECT_EQ(out[3], Bytes(0x84, 0x82, 0x84, 255));
  EXPECT_EQ(out[4], Bytes(0, 0, 0, 255));
}

TEST(ScalarRowKernels, MixNeighboursAcrossAndRowsDownEachRoundedToNearest) {
  const uint32_t upper[] = {Bytes(0, 255, 100, 255)};
  const uint32_t lower[] = {Bytes(255, 0, 101, 255)};
  uint32_t down = 0;
  ScalarRowKernels().filter_down(upper, lower, 64, 1, &down);
  // 127.5 rounds up, 100.5 too.
  EXPECT_EQ(down, Bytes(128, 128, 101, 255));
  ScalarRowKernels().filter_down(upper, lower, 1, 1, &down);
  // 255 / 128 = 1.99, 255 * 127 / 128 = 253.01.
  EXPECT_EQ(down, Bytes(2, 253, 100, 255));

  // Two pixels and the copy of the last past the row's end, which the last column reads.
  const uint32_t row[] = {Bytes(0, 255, 100, 255), Bytes(255, 0, 101, 255),
                          Bytes(255, 0, 101, 255)};
  const ColumnTap taps[] = {{0, 0}, {0, 32}, {0, 128}, {1, 0}};
  uint32_t across[4];
  ScalarRowKernels().filter_across(row, taps, nullptr, 4, across);
  EXPECT_EQ(across[0], row[0]);
  // 255 / 4 = 63.75, 255 * 3 / 4 = 191.25, 100.25.
  EXPECT_EQ(across[1], Bytes(64, 191, 100, 255));
  EXPECT_EQ(across[2], row[1]);
  EXPECT_EQ(across[3], row[1]);
}

TEST(QuadsOfColumns, NoneWhereNeighbouringColumnsSampleTooFarApart) {
  // Four columns a pixel apart fit, as any enlargement does; three apart do not.
  const ColumnTap near[] = {{0, 10}, {1, 0}, {2, 128}, {3, 64}};
  EXPECT_EQ(QuadsOfColumns(near, 4).size(), 1u);
  const ColumnTap far[] = {{0, 10}, {3, 10}, {6, 10}, {9, 10}};
  EXPECT_TRUE(QuadsOfColumns(far, 4).empty());
  EXPECT_TRUE(QuadsOfColumns(near, 3).empty()) << "a group of fewer than four is left out";
}

class VectorRowKernels : public testing::Test {
 protected:
  void SetUp() override {
    const std::vector<const RowKernels*> all = AvailableRowKernels();
    vector_sets_.assign(all.begin() + 1, all.end());
    if (vector_sets_.empty()) GTEST_SKIP() << "no vector kernels on this processor";
  }

  // Row lengths around every vector width, and a screen's.
  static constexpr int kMostCount = 1443;
  static constexpr int kCounts[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, kMostCount};

  std::vector<const RowKernels*> vector_sets_;
  std::mt19937 random_{16};
};

uint32_t RandomPixel(std::mt19937& random) { return static_cast<uint32_t>(random()); }

TEST_F(VectorRowKernels, WidenAsTheReferenceInEveryLaneOrder) {
  std::vector<std::array<int, 3>> orders;
  for (int red = 0; red < 4; ++red)
    for (int green = 0; green < 4; ++green)
      for (int blue = 0; blue < 4; ++blue)
        if (red != green && green != blue && red != blue) orders.push_back({red, green, blue});
  for (const RowKernels* kernels : vector_sets_) {
    for (const int count : kCounts) {
      std::vector<uint16_t> source(count);
      for (uint16_t& pixel : source) pixel = static_cast<uint16_t>(random_());
      for (const auto& [red, green, blue] : orders) {
        const LaneOrder order{red, green, blue};
        std::vector<uint32_t> expected(count), actual(count);
        ScalarRowKernels().widen(source.data(), count, order, expected.data());
        kernels->widen(source.data(), count, order, actual.data());
        ASSERT_EQ(actual, expected)
            << kernels->name << ", " << count << " pixels, lanes " << red << green << blue;
      }
    }
  }
}

TEST_F(VectorRowKernels, FilterDownAsTheReference) {
  for (const RowKernels* kernels : vector_sets_) {
    for (const int count : kCounts) {
      std::vector<uint32_t> upper(count), lower(count);
      for (int x = 0; x < count; ++x) {
        upper[x] = RandomPixel(random_);
        // Extremes beside random bytes: every sum's bound is reached.
        lower[x] = x % 3 == 0 ? 0xFFFFFFFFu : RandomPixel(random_);
      }
      for (const uint32_t weight : {1u, 2u, 63u, 64u, 65u, 126u, 127u}) {
        std::vector<uint32_t> expected(count);
        ScalarRowKernels().filter_down(upper.data(), lower.data(), weight, count, expected.data());
        // Each place of the row against a vector's alignment, where the stores change.
        alignas(64) uint32_t written[kMostCount + 16];
        for (int shift = 0; shift < 16; ++shift) {
          kernels->filter_down(upper.data(), lower.data(), weight, count, written + shift);
          ASSERT_EQ(std::vector<uint32_t>(written + shift, written + shift + count), expected)
              << kernels->name << ", " << count << " pixels, weight " << weight << ", " << shift
              << " pixels past a cache line";
        }
      }
    }
  }
}

TEST_F(VectorRowKernels, FilterAcrossAsTheReferenceWithQuadsAndWithout) {
  for (const RowKernels* kernels : vector_sets_) {
    for (const int count : kCounts) {
      // Columns moving forward by at most a pixel, as on every screen larger than the
      // frame, the weights all the way from 0 to 128 and random between.
      const int source_width = count + 2;
      std::vector<uint32_t> row(source_width + kRowSlack);
      for (uint32_t& pixel : row) pixel = RandomPixel(random_);
      std::vector<ColumnTap> taps;
      uint32_t index = 0;
      for (int x = 0; x < count; ++x) {
        index += random_() % 2;
        const auto weight =
            x % 9 == 0 ? kWeightOne * (x % 2) : static_cast<uint32_t>(random_() % (kWeightOne + 1));
        taps.push_back({index, weight});
      }
      const std::vector<ColumnQuad> quads = QuadsOfColumns(taps.data(), count);
      ASSERT_EQ(quads.size(), static_cast<size_t>(count / 4));
      std::vector<uint32_t> expected(count), actual(count), without(count);
      ScalarRowKernels().filter_across(row.data(), taps.data(), nullptr, count, expected.data());
      kernels->filter_across(row.data(), taps.data(), quads.empty() ? nullptr : quads.data(), count,
                             actual.data());
      kernels->filter_across(row.data(), taps.data(), nullptr, count, without.data());
      ASSERT_EQ(actual, expected) << kernels->name << ", " << count << " columns";
      ASSERT_EQ(without, expected) << kernels->name << ", " << count << " columns, no quads";
    }
  }
}

}  // namespace
}  // namespace host
