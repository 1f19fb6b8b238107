// Primitive assembly: which vertices make each triangle of a list, strip or fan.
#pragma once

#include <cstdint>

#include "platform/dx7/constants.h"

namespace dx7::device {

constexpr bool IsTrianglePrimitive(int32_t type) {
  return type == D3DPT_TRIANGLELIST || type == D3DPT_TRIANGLESTRIP || type == D3DPT_TRIANGLEFAN;
}

// Calls emit(i0, i1, i2) per triangle. The first index is the triangle's first vertex,
// whose colour flat shading uses.
// - list: vertices 3k, 3k+1, 3k+2; a partial last triangle is ignored.
// - strip: every second triangle has its last two vertices swapped, (k, k+2, k+1), so
//   that all of a strip's triangles wind the same way and each starts on vertex k.
// - fan: (k+1, k+2, 0), the fan's triangles turned so each starts on its own vertex.
// Fewer vertices than one triangle needs draw nothing.
template <typename Emit>
void ForEachTriangle(int32_t type, int32_t count, Emit&& emit) {
  switch (type) {
    case D3DPT_TRIANGLELIST:
      for (int32_t k = 0; k + 2 < count; k += 3) emit(k, k + 1, k + 2);
      break;
    case D3DPT_TRIANGLESTRIP:
      for (int32_t k = 0; k + 2 < count; ++k)
        if (k % 2 == 0)
          emit(k, k + 1, k + 2);
        else
          emit(k, k + 2, k + 1);
      break;
    case D3DPT_TRIANGLEFAN:
      for (int32_t k = 0; k + 2 < count; ++k) emit(k + 1, k + 2, 0);
      break;
    default:
      break;
  }
}

}  // namespace dx7::device
