// The frame scaler's inner loops. Rows carry one pixel in four 16-bit lanes, one
// channel (or the filler of a padding byte, 255) per lane, in the order the screen's
// bytes want them. Widen: a row of RGB 5-6-5 pixels into lanes, each channel widened to
// 8 bits by bit replication (platform/pixels/rgb565.h). Across: each destination column
// mixes two neighbouring source pixels. Down: each destination row mixes two rows
// filtered across, rounds to 8 bits per lane and packs the four lanes into one 32-bit
// pixel, lane k in byte k. Weights count in 1/128ths, which keeps every sum inside 16
// bits across and 32 bits down; the result is the exact bilinear value of those
// weights, rounded to nearest.
//
// The scalar loops are the reference; the vector ones give the same bits.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

constexpr uint32_t kWeightOne = 128;

// Which lane each channel goes to; the one left over holds the filler.
struct LaneOrder {
  int red = 0;
  int green = 1;
  int blue = 2;

  int fill() const { return 6 - red - green - blue; }
};

// A destination column's two samples: source pixels `index` and `index + 1`, the second
// weighing `weight`. The source row carries a copy of its last pixel past its end, for
// the clamped right edge.
struct alignas(16) ColumnTap {
  ColumnTap() = default;
  ColumnTap(uint32_t index, uint32_t weight);

  // The first pixel's weight in four lanes, then the second's: a vector's multipliers.
  uint16_t lane_weights[8] = {};
  uint32_t index = 0;
  uint32_t weight = 0;
};

struct RowKernels {
  const char* name;
  void (*widen)(const uint16_t* source, int32_t count, LaneOrder order, uint64_t* out);
  // out[x] = row[taps[x].index] * (128 - weight) + row[taps[x].index + 1] * weight, lane
  // by lane: the lanes hold 8-bit values, so no product reaches into its neighbour.
  void (*filter_across)(const uint64_t* row, const ColumnTap* taps, int32_t count, uint64_t* out);
  // Byte k of out[x]: (upper lane k * (128 - weight) + lower lane k * weight + 2^13) >> 14.
  void (*filter_down)(const uint64_t* upper, const uint64_t* lower, uint32_t weight, int32_t count,
                      uint32_t* out);
};

const RowKernels& ScalarRowKernels();
// The scalar kernels first, then every vector set this processor runs, fastest last.
std::vector<const RowKernels*> AvailableRowKernels();

}  // namespace host
