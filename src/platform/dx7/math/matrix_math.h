// The DirectX 7 root object's math, in single precision, with every product and sum
// rounded to float on its own (the build turns contraction off).
#pragma once

#include <cstdint>

#include "platform/dx7/records.h"

namespace dx7::math {

void IdentityMatrix(D3DMATRIX& matrix);
void ViewMatrix(D3DMATRIX& view, const D3DVECTOR& from, const D3DVECTOR& to, const D3DVECTOR& up,
                float roll);
void ProjectionMatrix(D3DMATRIX& projection, float nearPlane, float farPlane, float fieldOfView);
void RotateXMatrix(D3DMATRIX& matrix, float radians);
void RotateYMatrix(D3DMATRIX& matrix, float radians);
void RotateZMatrix(D3DMATRIX& matrix, float radians);
// dest = a x b; dest may alias a or b.
void MatrixMultiply(D3DMATRIX& dest, const D3DMATRIX& a, const D3DMATRIX& b);

// Alpha 255 in the top byte, then red, green, blue, each rounded to nearest from 0..1.
int32_t CreateColorRGB(float red, float green, float blue);
D3DLVERTEX CreateD3DLVertex(float x, float y, float z, int32_t color, int32_t specular, float tu,
                            float tv);

}  // namespace dx7::math
