/*
 * Takes a lit vertex from model space to clip space: CombineTransforms folds three matrices into
 * one, which TransformVertex applies.
 */
#include "platform/dx7/device/transform.h"

#include "platform/dx7/device/formats.h"
#include "platform/dx7/math/matrix_math.h"

namespace dx7::device {

D3DMATRIX CombineTransforms(const D3DMATRIX& world, const D3DMATRIX& view,
                            const D3DMATRIX& projection) {
  D3DMATRIX combined;
  math::MatrixMultiply(combined, world, view);
  // The running product is both source and destination, which MatrixMultiply allows.
  math::MatrixMultiply(combined, combined, projection);
  return combined;
}

ClipVertex TransformVertex(const D3DLVERTEX& vertex, const D3DMATRIX& m) {
  ClipVertex out;
  // The position is a row vector with w of 1, so row 3, the translation, is added unscaled.
  auto column = [&](int c) {
    const float sum = vertex.x * m.at(0, c) + vertex.y * m.at(1, c);
    return sum + vertex.z * m.at(2, c) + m.at(3, c);
  };
  out.x = column(0);
  out.y = column(1);
  out.z = column(2);
  out.w = column(3);
  out.tu = vertex.tu;
  out.tv = vertex.tv;
  const PackedColor diffuse = UnpackColor(vertex.color);
  out.diffuse[0] = ModulationOf(static_cast<float>(diffuse.r));
  out.diffuse[1] = ModulationOf(static_cast<float>(diffuse.g));
  out.diffuse[2] = ModulationOf(static_cast<float>(diffuse.b));
  return out;
}

}  // namespace dx7::device
