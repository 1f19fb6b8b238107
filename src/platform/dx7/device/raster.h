// Edges to spans: for each row the triangle touches, the exact run of pixel centres
// (i, j) inside all three edges, found per edge rather than by testing pixels, so the
// span loop needs no edge tests of its own.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/dx7/device/integer_division.h"
#include "platform/dx7/device/setup.h"

namespace dx7::device {

// Where an edge crosses the rows, exactly: the quotient q + r / d (0 <= r < d) of a
// numerator that moves by the same amount from row to row, kept as a whole part and a
// remainder, so that each row costs a few adds and no division.
class EdgeWalk {
 public:
  EdgeWalk() = default;
  EdgeWalk(int64_t numerator, int64_t per_row, int64_t divisor)
      : quotient_(FloorDiv(numerator, divisor)),
        remainder_(numerator - quotient_ * divisor),
        divisor_(divisor),
        quotient_step_(FloorDiv(per_row, divisor)),
        remainder_step_(per_row - quotient_step_ * divisor) {}

  int64_t x() const { return quotient_; }
  void NextRow() {
    quotient_ += quotient_step_;
    remainder_ += remainder_step_;
    if (remainder_ >= divisor_) {
      remainder_ -= divisor_;
      ++quotient_;
    }
  }

 private:
  int64_t quotient_ = 0, remainder_ = 0, divisor_ = 1;
  int64_t quotient_step_ = 0, remainder_step_ = 0;
};

// Calls sink(y, x_begin, x_end) for every non-empty span, top row first.
template <typename SpanSink>
void Rasterize(const TriangleSetup& tri, SpanSink&& sink) {
  // Per edge, E at pixel (x, y) is row_value + step_x x, inside where it is >= 0. An edge
  // that rises to the right (step_x > 0) lets a row begin at its first x inside,
  // ceil(-row_value / step_x); one that falls ends it after its last,
  // floor(row_value / -step_x) + 1. The walks take both as floor quotients, with
  // ceil(n / d) = floor((n + d - 1) / d) and floor(n / d) + 1 = floor((n + d) / d). A
  // level edge keeps a row whole or empties it.
  enum class Bound { kBegin, kEnd, kLevel };
  Bound bound[3];
  EdgeWalk walk[3];
  int64_t level_value[3] = {}, level_step[3] = {};
  const int64_t first_y = int64_t{tri.y_begin} * kSubpixelOne;
  for (int i = 0; i < 3; ++i) {
    const EdgeFunction& e = tri.edges[i];
    const int64_t row_value = e.dx * (first_y - e.ay) + e.dy * e.ax + e.bias;
    const int64_t step_x = -e.dy * kSubpixelOne;
    const int64_t step_y = e.dx * kSubpixelOne;
    if (step_x > 0) {
      bound[i] = Bound::kBegin;
      walk[i] = EdgeWalk(-row_value + step_x - 1, -step_y, step_x);
    } else if (step_x < 0) {
      bound[i] = Bound::kEnd;
      walk[i] = EdgeWalk(row_value - step_x, step_y, -step_x);
    } else {
      bound[i] = Bound::kLevel;
      level_value[i] = row_value;
      level_step[i] = step_y;
    }
  }
  for (int32_t y = tri.y_begin; y < tri.y_end; ++y) {
    int64_t x_begin = tri.x_begin;
    int64_t x_end = tri.x_end;
    bool outside = false;
    for (int i = 0; i < 3; ++i) {
      switch (bound[i]) {
        case Bound::kBegin:
          x_begin = std::max(x_begin, walk[i].x());
          walk[i].NextRow();
          break;
        case Bound::kEnd:
          x_end = std::min(x_end, walk[i].x());
          walk[i].NextRow();
          break;
        case Bound::kLevel:
          outside |= level_value[i] < 0;
          level_value[i] += level_step[i];
          break;
      }
    }
    if (!outside && x_begin < x_end)
      sink(y, static_cast<int32_t>(x_begin), static_cast<int32_t>(x_end));
  }
}

}  // namespace dx7::device
