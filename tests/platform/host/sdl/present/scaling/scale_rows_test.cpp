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

uint64_t Lanes(uint64_t l0, uint64_t l1, uint64_t l2, uint64_t l3) {
  return l0 | l1 << 16 | l2 << 32 | l3 << 48;
}

TEST(ScalarRowKernels, WidenByBitReplicationIntoTheLanesAsked) {
  const uint16_t pixels[] = {0xF800, 0x07E0, 0x001F, 0x8410, 0x0000};
  uint64_t out[5];
  ScalarRowKernels().widen(pixels, 5, LaneOrder{2, 1, 0}, out);
  EXPECT_EQ(out[0], Lanes(0, 0, 255, 255));
  EXPECT_EQ(out[1], Lanes(0, 255, 0, 255));
  EXPECT_EQ(out[2], Lanes(255, 0, 0, 255));
  // 10000 100000 10000: each channel's top bit, widened to 0x84 and 0x82.
  EXPECT_EQ(out[3], Lanes(0x84, 0x82, 0x84, 255));
  EXPECT_EQ(out[4], Lanes(0, 0, 0, 255));
}

TEST(ScalarRowKernels, MixNeighboursAcrossThenRowsDownRoundedToNearest) {
  // Two pixels and the copy of the last past the row's end, which the last column reads.
  const uint64_t row[] = {Lanes(0, 255, 100, 255), Lanes(255, 0, 101, 255),
                          Lanes(255, 0, 101, 255)};
  const ColumnTap taps[] = {{0, 0}, {0, 32}, {0, 128}, {1, 0}};
  uint64_t across[4];
  ScalarRowKernels().filter_across(row, taps, 4, across);
  EXPECT_EQ(across[0], Lanes(0, 255 * 128, 100 * 128, 255 * 128));
  EXPECT_EQ(across[1], Lanes(255 * 32, 255 * 96, 100 * 96 + 101 * 32, 255 * 128));
  EXPECT_EQ(across[2], row[1] * 128);
  EXPECT_EQ(across[3], row[1] * 128);

  const uint64_t upper[] = {Lanes(0, 128 * 255, 128 * 100, 128 * 255)};
  const uint64_t lower[] = {Lanes(128 * 255, 0, 128 * 101, 128 * 255)};
  uint32_t down = 0;
  ScalarRowKernels().filter_down(upper, lower, 64, 1, &down);
  // 127.5 rounds up, 100.5 too.
  EXPECT_EQ(down, 128u | 128u << 8 | 101u << 16 | 255u << 24);
  ScalarRowKernels().filter_down(upper, lower, 0, 1, &down);
  EXPECT_EQ(down, 0u | 255u << 8 | 100u << 16 | 255u << 24);
}

class VectorRowKernels : public testing::Test {
 protected:
  void SetUp() override {
    const std::vector<const RowKernels*> all = AvailableRowKernels();
    vector_sets_.assign(all.begin() + 1, all.end());
    if (vector_sets_.empty()) GTEST_SKIP() << "no vector kernels on this processor";
  }

  // Row lengths around every vector width, and a screen's.
  static constexpr int kCounts[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 1443};

  std::vector<const RowKernels*> vector_sets_;
  std::mt19937 random_{16};
};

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
        std::vector<uint64_t> expected(count), actual(count);
        ScalarRowKernels().widen(source.data(), count, order, expected.data());
        kernels->widen(source.data(), count, order, actual.data());
        ASSERT_EQ(actual, expected)
            << kernels->name << ", " << count << " pixels, lanes " << red << green << blue;
      }
    }
  }
}

TEST_F(VectorRowKernels, FilterAcrossAsTheReference) {
  for (const RowKernels* kernels : vector_sets_) {
    for (const int count : kCounts) {
      // Widened pixels: 8 bits a lane, one more than the taps reach.
      const int source_width = count / 2 + 2;
      std::vector<uint64_t> row(source_width + 1);
      for (uint64_t& pixel : row)
        pixel = Lanes(random_() & 255, random_() & 255, random_() & 255, random_() & 255);
      std::vector<ColumnTap> taps;
      for (int x = 0; x < count; ++x) {
        const auto index = static_cast<uint32_t>(random_() % source_width);
        const auto weight = x % 9 == 0 ? kWeightOne * (x % 2) : random_() % (kWeightOne + 1);
        taps.emplace_back(index, weight);
      }
      std::vector<uint64_t> expected(count), actual(count);
      ScalarRowKernels().filter_across(row.data(), taps.data(), count, expected.data());
      kernels->filter_across(row.data(), taps.data(), count, actual.data());
      ASSERT_EQ(actual, expected) << kernels->name << ", " << count << " columns";
    }
  }
}

TEST_F(VectorRowKernels, FilterDownAsTheReference) {
  const auto filtered = [&] { return static_cast<uint64_t>(random_() % (255 * kWeightOne + 1)); };
  for (const RowKernels* kernels : vector_sets_) {
    for (const int count : kCounts) {
      std::vector<uint64_t> upper(count), lower(count);
      for (int x = 0; x < count; ++x) {
        upper[x] = Lanes(filtered(), filtered(), filtered(), 255 * kWeightOne);
        lower[x] = Lanes(filtered(), filtered(), filtered(), x % 3 == 0 ? 0 : filtered());
      }
      for (const uint32_t weight : {0u, 1u, 63u, 64u, 65u, 127u, 128u}) {
        std::vector<uint32_t> expected(count), actual(count);
        ScalarRowKernels().filter_down(upper.data(), lower.data(), weight, count, expected.data());
        kernels->filter_down(upper.data(), lower.data(), weight, count, actual.data());
        ASSERT_EQ(actual, expected)
            << kernels->name << ", " << count << " pixels, weight " << weight;
      }
    }
  }
}

}  // namespace
}  // namespace host
