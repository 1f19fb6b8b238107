// The frame scaler's inner loops, on rows of 32-bit pixels: a byte a channel (and the
// filler of a padding byte, 255), in the order the screen's bytes want them, so that a
// row mixed down is the screen's row itself. Widen: a row of RGB 5-6-5 pixels, each
// channel widened to 8 bits by bit replication (platform/pixels/rgb565.h). Across: each
// destination column of a source row mixes two neighbouring pixels of it. Down: each
// destination row then mixes two such rows. Weights count in 1/128ths, and each mix
// rounds to 8 bits, (a * (128 - w) + b * w + 64) >> 7: every sum stays inside 16 bits,
// so the vector loops multiply bytes by bytes into 16-bit lanes and pack the lanes back
// into the pixels' bytes, with no wider rows between.
//
// The scalar loops are the reference; the vector ones give the same bits.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

constexpr uint32_t kWeightOne = 128;
// A row that is mixed across is read up to this many pixels past the last one that its
// columns sample: one for the copy of the last pixel that the clamped right edge reads,
// and the vector loops' loads of four pixels at a time.
constexpr int kRowSlack = 4;

// Which byte each channel goes to; the one left over holds the filler.
struct LaneOrder {
  int red = 0;
  int green = 1;
  int blue = 2;

  int fill() const { return 6 - red - green - blue; }
};

// A destination column's two samples: source pixels `index` and `index + 1`, the second
// weighing `weight` (0 to 128).
struct ColumnTap {
  uint32_t index = 0;
  uint32_t weight = 0;
};

// Four neighbouring destination columns as the vector loops take them: two a half, each
// half's samples among the four source pixels from its `first`. `bytes` picks, for each
// column and channel, the byte of its first sample and then of its second, counted from
// that half's `first`; `weights` are theirs, (128 - w, w), where a sample that counts
// alone is taken twice at 64 and 64 (a byte holds at most 127).
struct alignas(32) ColumnQuad {
  uint8_t bytes[32] = {};
  int8_t weights[32] = {};
  uint32_t first[2] = {};
};

// The quads of `taps`, four columns each from the first, the last few columns left out;
// none where two neighbouring columns' samples lie more than four source pixels apart (a
// frame shrunk to less than half its size).
std::vector<ColumnQuad> QuadsOfColumns(const ColumnTap* taps, int32_t count);

struct RowKernels {
  const char* name;
  void (*widen)(const uint16_t* source, int32_t count, LaneOrder order, uint32_t* out);
  // out[x] = upper[x] * (128 - weight) + lower[x] * weight, byte by byte, rounded;
  // 0 < weight < 128.
  void (*filter_down)(const uint32_t* upper, const uint32_t* lower, uint32_t weight, int32_t count,
                      uint32_t* out);
  // out[x] = row[taps[x].index] * (128 - weight) + row[taps[x].index + 1] * weight, byte
  // by byte, rounded. `quads` are the taps' QuadsOfColumns, or nullptr where they have
  // none; `row` holds kRowSlack pixels past those the taps sample.
  void (*filter_across)(const uint32_t* row, const ColumnTap* taps, const ColumnQuad* quads,
                        int32_t count, uint32_t* out);
};

const RowKernels& ScalarRowKernels();
// The scalar kernels first, then every vector set this processor runs, fastest last.
std::vector<const RowKernels*> AvailableRowKernels();

}  // namespace host
