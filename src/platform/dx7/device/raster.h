// Edges to spans: for each row the triangle touches, the exact run of pixel centres
// (i, j) inside all three edges, found per edge rather than by testing pixels, so the
// span loop needs no edge tests of its own.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/dx7/device/setup.h"

namespace dx7::device {

// The first x in [lo, hi] with value + step * x >= 0 (hi when there is none), for
// step > 0. A double quotient lands within a pixel or two of the answer, and exact
// integer tests settle it; a 64-bit division per edge and row would cost several times
// as much. The estimate is clamped to the row's bounds first, so step * x stays far
// inside int64 (2^34 x 2^13).
inline int64_t FirstInside(int64_t value, int64_t step, int64_t lo, int64_t hi) {
  const double estimate = -static_cast<double>(value) / static_cast<double>(step);
  int64_t x = estimate <= static_cast<double>(lo)   ? lo
              : estimate >= static_cast<double>(hi) ? hi
                                                    : static_cast<int64_t>(estimate);
  while (x < hi && value + step * x < 0) ++x;
  while (x > lo && value + step * (x - 1) >= 0) --x;
  return x;
}

// One past the last x in [lo, hi) with value + step * x >= 0 (lo when there is none),
// for step < 0.
inline int64_t EndInside(int64_t value, int64_t step, int64_t lo, int64_t hi) {
  const double estimate = static_cast<double>(value) / static_cast<double>(-step) + 1.0;
  int64_t x = estimate <= static_cast<double>(lo)   ? lo
              : estimate >= static_cast<double>(hi) ? hi
                                                    : static_cast<int64_t>(estimate);
  while (x > lo && value + step * (x - 1) < 0) --x;
  while (x < hi && value + step * x >= 0) ++x;
  return x;
}

// Calls sink(y, x_begin, x_end) for every non-empty span, top row first.
template <typename SpanSink>
void Rasterize(const TriangleSetup& tri, SpanSink&& sink) {
  // Per edge: E at pixel (0, y) for the first row, and its steps per row and per pixel.
  int64_t row_value[3], step_x[3], step_y[3];
  const int64_t first_y = int64_t{tri.y_begin} * kSubpixelOne;
  for (int i = 0; i < 3; ++i) {
    const EdgeFunction& e = tri.edges[i];
    row_value[i] = e.dx * (first_y - e.ay) + e.dy * e.ax + e.bias;
    step_x[i] = -e.dy * kSubpixelOne;
    step_y[i] = e.dx * kSubpixelOne;
  }
  for (int32_t y = tri.y_begin; y < tri.y_end; ++y) {
    int64_t x_begin = tri.x_begin;
    int64_t x_end = tri.x_end;
    for (int i = 0; i < 3; ++i) {
      // Inside where row_value + step_x * x >= 0.
      if (step_x[i] > 0) {
        x_begin = FirstInside(row_value[i], step_x[i], x_begin, x_end);
      } else if (step_x[i] < 0) {
        x_end = EndInside(row_value[i], step_x[i], x_begin, x_end);
      } else if (row_value[i] < 0) {
        x_end = x_begin;
      }
      row_value[i] += step_y[i];
    }
    if (x_begin < x_end) sink(y, static_cast<int32_t>(x_begin), static_cast<int32_t>(x_end));
  }
}

}  // namespace dx7::device
