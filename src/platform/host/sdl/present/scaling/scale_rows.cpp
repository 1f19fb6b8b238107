/*
 * Holds the portable row loops, builds the byte-shuffle tables that vector loops take their
 * columns from, and lists the kernel sets to choose from. The scalar mixes share one per-pixel
 * function, which sets the rounding that other sets have to match. They read the taps directly, so
 * they also work where no quads could be built.
 */
#include "platform/host/sdl/present/scaling/scale_rows.h"

#include "platform/host/sdl/present/scaling/scale_rows_x86.h"
#include "platform/pixels/rgb565.h"

namespace host {

namespace {

constexpr int kLanes = 4;
// Filler mixed with filler stays 255, as (255 * 128 + 64) >> 7 = 255, so the spare byte remains
// full through both mixes.
constexpr uint32_t kFill = 255;
constexpr uint32_t kRound = kWeightOne / 2;
constexpr int kWeightBits = 7;
// The weights a byte holds: one that counts alone is split into two halves.
constexpr int8_t kHalfWeight = kWeightOne / 2;

uint32_t Mix(uint32_t a, uint32_t b, uint32_t weight) {
  uint32_t pixel = 0;
  for (int lane = 0; lane < kLanes; ++lane) {
    const uint32_t u = (a >> (8 * lane)) & 0xFF;
    const uint32_t l = (b >> (8 * lane)) & 0xFF;
    // The weights add up to 128, so a lane cannot exceed 255 and spill into the next. Bytes 10 and
    // 20 at weight 32 give (960 + 640 + 64) >> 7 = 13.
    pixel |= ((u * (kWeightOne - weight) + l * weight + kRound) >> kWeightBits) << (8 * lane);
  }
  return pixel;
}

void Widen(const uint16_t* source, int32_t count, LaneOrder order, uint32_t* out) {
  for (int32_t x = 0; x < count; ++x) {
    const pixels::Rgb8 colour = pixels::Unpack565(source[x]);
    out[x] = uint32_t{colour.r} << (8 * order.red) | uint32_t{colour.g} << (8 * order.green) |
             uint32_t{colour.b} << (8 * order.blue) | kFill << (8 * order.fill());
  }
}

void FilterDown(const uint32_t* upper, const uint32_t* lower, uint32_t weight, int32_t count,
                uint32_t* out) {
  for (int32_t x = 0; x < count; ++x) out[x] = Mix(upper[x], lower[x], weight);
}

void FilterAcross(const uint32_t* row, const ColumnTap* taps, const ColumnQuad*, int32_t count,
                  uint32_t* out) {
  for (int32_t x = 0; x < count; ++x)
    out[x] = Mix(row[taps[x].index], row[taps[x].index + 1], taps[x].weight);
}

}  // namespace

std::vector<ColumnQuad> QuadsOfColumns(const ColumnTap* taps, int32_t count) {
  std::vector<ColumnQuad> quads;
  for (int32_t x = 0; x + kLanes <= count; x += kLanes) {
    ColumnQuad& quad = quads.emplace_back();
    for (int half = 0; half < 2; ++half) {
      const uint32_t first = taps[x + 2 * half].index;
      quad.first[half] = first;
      for (int column = 0; column < 2; ++column) {
        const ColumnTap& tap = taps[x + 2 * half + column];
        // Which of the four source pixels each sample is, and its weight.
        uint32_t a = tap.index - first, b = a + 1;
        auto weight_a = static_cast<int8_t>(kWeightOne - tap.weight);
        auto weight_b = static_cast<int8_t>(tap.weight);
        if (tap.weight == 0 || tap.weight == kWeightOne) {
          a = b = tap.weight == 0 ? a : b;
          weight_a = weight_b = kHalfWeight;
        }
        // A half loads four source pixels, 0 to 3 from `first`. Neighbouring taps at 10 and 13
        // with a weight of 50 would need pixel 4, so the whole table is dropped, not just this
        // quad.
        if (b >= kLanes) return {};
        for (int lane = 0; lane < kLanes; ++lane) {
          // Sixteen bytes a half, eight a column, two a lane: half 1, column 0, lane 2 lands at 20
          // and 21.
          const int at = 16 * half + 8 * column + 2 * lane;
          quad.bytes[at] = static_cast<uint8_t>(4 * a + lane);
          quad.bytes[at + 1] = static_cast<uint8_t>(4 * b + lane);
          quad.weights[at] = weight_a;
          quad.weights[at + 1] = weight_b;
        }
      }
    }
  }
  return quads;
}

const RowKernels& ScalarRowKernels() {
  // Static, so the pointers and references handed out stay good after the call.
  static const RowKernels kernels{"scalar", Widen, FilterDown, FilterAcross};
  return kernels;
}

std::vector<const RowKernels*> AvailableRowKernels() {
  std::vector<const RowKernels*> kernels{&ScalarRowKernels()};
  AddX86RowKernels(kernels);
  return kernels;
}

}  // namespace host
