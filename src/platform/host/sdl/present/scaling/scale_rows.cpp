#include "platform/host/sdl/present/scaling/scale_rows.h"

#include "platform/host/sdl/present/scaling/scale_rows_x86.h"
#include "platform/pixels/rgb565.h"

namespace host {

namespace {

constexpr int kLanes = 4;
constexpr uint64_t kFill = 255;

void Widen(const uint16_t* source, int32_t count, LaneOrder order, uint64_t* out) {
  for (int32_t x = 0; x < count; ++x) {
    const pixels::Rgb8 colour = pixels::Unpack565(source[x]);
    out[x] = uint64_t{colour.r} << (16 * order.red) | uint64_t{colour.g} << (16 * order.green) |
             uint64_t{colour.b} << (16 * order.blue) | kFill << (16 * order.fill());
  }
}

void FilterAcross(const uint64_t* row, const ColumnTap* taps, int32_t count, uint64_t* out) {
  for (int32_t x = 0; x < count; ++x) {
    const ColumnTap& tap = taps[x];
    out[x] = row[tap.index] * (kWeightOne - tap.weight) + row[tap.index + 1] * tap.weight;
  }
}

void FilterDown(const uint64_t* upper, const uint64_t* lower, uint32_t weight, int32_t count,
                uint32_t* out) {
  const uint32_t upper_weight = kWeightOne - weight;
  for (int32_t x = 0; x < count; ++x) {
    uint32_t pixel = 0;
    for (int lane = 0; lane < kLanes; ++lane) {
      const auto u = static_cast<uint32_t>(upper[x] >> (16 * lane)) & 0xFFFF;
      const auto l = static_cast<uint32_t>(lower[x] >> (16 * lane)) & 0xFFFF;
      pixel |= ((u * upper_weight + l * weight + (1u << 13)) >> 14) << (8 * lane);
    }
    out[x] = pixel;
  }
}

}  // namespace

ColumnTap::ColumnTap(uint32_t index, uint32_t weight) : index(index), weight(weight) {
  for (int lane = 0; lane < kLanes; ++lane) {
    lane_weights[lane] = static_cast<uint16_t>(kWeightOne - weight);
    lane_weights[kLanes + lane] = static_cast<uint16_t>(weight);
  }
}

const RowKernels& ScalarRowKernels() {
  static const RowKernels kernels{"scalar", Widen, FilterAcross, FilterDown};
  return kernels;
}

std::vector<const RowKernels*> AvailableRowKernels() {
  std::vector<const RowKernels*> kernels{&ScalarRowKernels()};
  AddX86RowKernels(kernels);
  return kernels;
}

}  // namespace host
