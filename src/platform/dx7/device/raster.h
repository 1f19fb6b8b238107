// Edges to spans: for each row the triangle touches, the exact run of pixel centres
// (i, j) inside all three edges, found by integer division rather than by testing
// pixels, so the span loop needs no edge tests of its own.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/dx7/device/integer_division.h"
#include "platform/dx7/device/setup.h"

namespace dx7::device {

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
        x_begin = std::max(x_begin, CeilDiv(-row_value[i], step_x[i]));
      } else if (step_x[i] < 0) {
        x_end = std::min(x_end, FloorDiv(row_value[i], -step_x[i]) + 1);
      } else if (row_value[i] < 0) {
        x_end = x_begin;
      }
      row_value[i] += step_y[i];
    }
    if (x_begin < x_end) sink(y, static_cast<int32_t>(x_begin), static_cast<int32_t>(x_end));
  }
}

}  // namespace dx7::device
