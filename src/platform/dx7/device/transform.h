// Model space to clip space: the lit vertex under world x view x projection.
#pragma once

#include <cstdint>

#include "platform/dx7/records.h"

namespace dx7::device {

// A vertex in homogeneous clip space with the attributes the pixels need. Diffuse is
// held as modulation factors (formats.h), so clipping interpolates what the pixel
// loop uses.
struct ClipVertex {
  float x = 0, y = 0, z = 0, w = 0;
  float tu = 0, tv = 0;
  float diffuse[3] = {0, 0, 0};
};

// world x view x projection, in the order the platform's MatrixMultiply rounds it.
D3DMATRIX CombineTransforms(const D3DMATRIX& world, const D3DMATRIX& view,
                            const D3DMATRIX& projection);

ClipVertex TransformVertex(const D3DLVERTEX& vertex, const D3DMATRIX& world_view_projection);

}  // namespace dx7::device
