// The pixel loop of the program's own states (depth test less-or-equal with write,
// bilinear texture on a power-of-two size, one colour per triangle, no colour key) over
// several pixels at once. It must give exactly what the scalar loop in span.cpp gives:
// every float operation is the scalar one, in the same order, lane by lane, and the
// integer filter sums are exact either way. It is why the program's frame and a
// full-screen fill take a fraction of the scalar loop's time (bench/NOTES.md).
//
// On x86-64 the kernels are compiled once for SSE2, which every x86-64 has, and once
// for AVX2, chosen at run time; elsewhere one portable kernel is. They take plain
// values only, so that no inline function of a shared header is ever compiled with AVX2
// and then picked by the linker for the SSE2 side; the texture comes as its tiled
// copy's layout, a plain record.
#pragma once

#include <cstdint>

#include "platform/dx7/memory/tiled_layout.h"
#include "platform/dx7/processor.h"

namespace dx7::device {

// One span of the triangle: its row's memory, its pixels [x_begin, x_end) and the
// start values at x_begin, as the scalar loop takes them.
struct VectorRow {
  uint16_t* color_row;
  uint16_t* depth_row;
  int32_t y, x_begin, x_end;
  float depth_start, w_start, u_start, v_start;  // of depth, 1/w, u/w, v/w
};

// Spans of one triangle, with what they share: the steps per pixel, the texture and
// the modulation.
struct VectorTriangle {
  const VectorRow* rows;
  int32_t row_count;
  int32_t row_width;  // pixels the rows have, for whole-vector access past x_end
  float depth_step, w_step, u_step, v_step;
  memory::TiledLayout tiled;
  int32_t mask_x, mask_y;  // size - 1
  float scale_x, scale_y;  // size x 256, as the filter scales a coordinate
  uint32_t modulation[3];  // of red, green, blue
  bool white;              // all three are 2^16
  // Shades pixels [from, to) of a row the scalar way: a tail at the end of a row that
  // fills no whole vector, and the rare group whose texel positions lie beyond 32 bits.
  void (*shade_scalar)(const void* scalar_context, const VectorRow& row, int32_t from, int32_t to);
  const void* scalar_context;
};

using VectorKernel = void (*)(const VectorTriangle& triangle);

#if QUAVLIN_X86_64
void ShadeVectorRowsSse2(const VectorTriangle& triangle);
void ShadeVectorRowsAvx2(const VectorTriangle& triangle);
#elif QUAVLIN_PORTABLE_VECTORS
void ShadeVectorRowsPortable(const VectorTriangle& triangle);
#endif

}  // namespace dx7::device
