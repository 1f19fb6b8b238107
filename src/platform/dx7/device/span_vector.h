// The pixel loop of the program's own states (depth test less-or-equal with write,
// bilinear texture on a power-of-two size, one colour per triangle, no colour key) over
// several pixels at once. It must give exactly what the scalar loop in span.cpp gives:
// every float operation is the scalar one, in the same order, lane by lane, and the
// integer filter sums are exact either way.
//
// The kernels are compiled once for SSE2, which every x86-64 has, and once for AVX2,
// chosen at run time. They take plain values only, so that no inline function of a
// shared header is ever compiled with AVX2 and then picked by the linker for the SSE2
// side; the texture comes as its tiled copy's layout, a plain record.
#pragma once

#include <cstdint>

#include "platform/dx7/memory/tiled_layout.h"

namespace dx7::device {

struct VectorSpan {
  uint16_t* color_row;
  uint16_t* depth_row;
  int32_t x_begin, x_end;
  int32_t row_width;  // pixels the rows have, for whole-vector access past x_end
  // Start values at x_begin and steps per pixel, as the scalar loop takes them.
  float depth_start, depth_step;
  float w_start, w_step;  // of 1/w
  float u_start, u_step;  // of u/w
  float v_start, v_step;  // of v/w
  memory::TiledLayout tiled;
  int32_t mask_x, mask_y;  // size - 1
  float scale_x, scale_y;  // size x 256, as the filter scales a coordinate
  uint32_t modulation[3];  // of red, green, blue
  bool white;              // all three are 2^16
  // Shades pixels [from, to) of the span the scalar way: a tail at the end of a row
  // that fills no whole vector, and the rare group whose texel positions lie beyond
  // 32 bits.
  void (*shade_scalar)(const void* scalar_context, int32_t from, int32_t to);
  const void* scalar_context;
};

using VectorSpanKernel = void (*)(const VectorSpan& span);

void ShadeVectorSpanSse2(const VectorSpan& span);
void ShadeVectorSpanAvx2(const VectorSpan& span);

}  // namespace dx7::device
