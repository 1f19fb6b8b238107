/*
 * Builds the view, projection and rotation matrices, multiplies matrices, and packs colours and
 * lit vertices. Vectors are rows multiplied from the left, so translation sits in row 4 and a
 * product a x b applies a first. Each builder overwrites its whole matrix, so nothing of the
 * earlier contents survives.
 */
#include "platform/dx7/math/matrix_math.h"

#include <algorithm>
#include <cmath>

namespace dx7::math {
namespace {

struct SineCosine {
  float s, c;
};

// Evaluated in double and rounded once, so that the cosine of the float nearest pi/2
// keeps its true value (about -4.37e-8) instead of collapsing to 0.
SineCosine SinCos(float radians) {
  const double angle = radians;
  return {static_cast<float>(std::sin(angle)), static_cast<float>(std::cos(angle))};
}

D3DVECTOR Subtract(const D3DVECTOR& a, const D3DVECTOR& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float Dot(const D3DVECTOR& a, const D3DVECTOR& b) {
  const float xx = a.x * b.x;
  const float yy = a.y * b.y;
  const float zz = a.z * b.z;
  return xx + yy + zz;
}

D3DVECTOR Cross(const D3DVECTOR& a, const D3DVECTOR& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The vector must have length: a zero one divides 0 by 0 and gives NaN in all three components.
D3DVECTOR Normalize(const D3DVECTOR& v) {
  const float length = std::sqrt(Dot(v, v));
  return {v.x / length, v.y / length, v.z / length};
}

D3DVECTOR Combine(float ka, const D3DVECTOR& a, float kb, const D3DVECTOR& b) {
  return {ka * a.x + kb * b.x, ka * a.y + kb * b.y, ka * a.z + kb * b.z};
}

}  // namespace

void IdentityMatrix(D3DMATRIX& matrix) {
  matrix = D3DMATRIX{};
  matrix._11 = matrix._22 = matrix._33 = matrix._44 = 1.0f;
}

// Needs from and to apart, and up not parallel to the line between them, or an axis has no length
// to normalize by.
void ViewMatrix(D3DMATRIX& view, const D3DVECTOR& from, const D3DVECTOR& to, const D3DVECTOR& up,
                float roll) {
  const D3DVECTOR z_axis = Normalize(Subtract(to, from));
  D3DVECTOR x_axis = Normalize(Cross(up, z_axis));
  // Already of unit length, being the cross product of two perpendicular unit vectors.
  D3DVECTOR y_axis = Cross(z_axis, x_axis);
  if (roll != 0.0f) {
    const SineCosine turn = SinCos(roll);
    // Both axes are computed from the unrolled pair before either is replaced. A quarter turn
    // makes x the old y, and y the old x negated.
    const D3DVECTOR rolled_x = Combine(turn.c, x_axis, turn.s, y_axis);
    const D3DVECTOR rolled_y = Combine(-turn.s, x_axis, turn.c, y_axis);
    x_axis = rolled_x;
    y_axis = rolled_y;
  }
  view = D3DMATRIX{};
  // The axes fill columns, so multiplying a row vector takes its dot product with each axis.
  view._11 = x_axis.x, view._21 = x_axis.y, view._31 = x_axis.z;
  view._12 = y_axis.x, view._22 = y_axis.y, view._32 = y_axis.z;
  view._13 = z_axis.x, view._23 = z_axis.y, view._33 = z_axis.z;
  // Moves the eye to the origin: from itself transforms to 0, 0, 0.
  view._41 = -Dot(x_axis, from);
  view._42 = -Dot(y_axis, from);
  view._43 = -Dot(z_axis, from);
  view._44 = 1.0f;
}

void ProjectionMatrix(D3DMATRIX& projection, float nearPlane, float farPlane, float fieldOfView) {
  const SineCosine half = SinCos(fieldOfView * 0.5f);
  const float scale = half.c / half.s;
  // Depth after the divide runs from 0 at the near plane to 1 at the far one. With planes 1 and
  // 101, q is 1.01: z = 1 gives 1.01 - 1.01 = 0, and z = 101 gives (102.01 - 1.01) / 101 = 1.
  const float q = farPlane / (farPlane - nearPlane);
  projection = D3DMATRIX{};
  projection._11 = scale;
  projection._22 = scale;
  projection._33 = q;
  // Copies view-space z into w, the later divisor; _44 stays 0 for this.
  projection._34 = 1.0f;
  projection._43 = -q * nearPlane;
}

void RotateXMatrix(D3DMATRIX& matrix, float radians) {
  const SineCosine t = SinCos(radians);
  IdentityMatrix(matrix);
  // A positive angle turns y towards z.
  matrix._22 = t.c, matrix._23 = t.s;
  matrix._32 = -t.s, matrix._33 = t.c;
}

void RotateYMatrix(D3DMATRIX& matrix, float radians) {
  const SineCosine t = SinCos(radians);
  IdentityMatrix(matrix);
  // The signs are opposite to those of the other two rotations: a positive angle turns z towards
  // x.
  matrix._11 = t.c, matrix._13 = -t.s;
  matrix._31 = t.s, matrix._33 = t.c;
}

void RotateZMatrix(D3DMATRIX& matrix, float radians) {
  const SineCosine t = SinCos(radians);
  IdentityMatrix(matrix);
  matrix._11 = t.c, matrix._12 = t.s;
  matrix._21 = -t.s, matrix._22 = t.c;
}

void MatrixMultiply(D3DMATRIX& dest, const D3DMATRIX& a, const D3DMATRIX& b) {
  // Built in a local first: dest may be a or b.
  D3DMATRIX product;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      // The sum starts from the first product and adds the rest in order of k; another order could
      // round differently.
      float sum = a.at(row, 0) * b.at(0, column);
      for (int k = 1; k < 4; ++k) {
        const float term = a.at(row, k) * b.at(k, column);
        sum = sum + term;
      }
      product.at(row, column) = sum;
    }
  }
  dest = product;
}

int32_t CreateColorRGB(float red, float green, float blue) {
  // Clamped so that a value outside 0..1 cannot spill into its neighbour's byte; NaN
  // reads as 0.
  auto channel = [](float value) -> uint32_t {
    const double clamped = value > 0.0f ? std::min(static_cast<double>(value), 1.0) : 0.0;
    // Rounds halves up: 0.5 becomes 127.5, then 128.
    return static_cast<uint32_t>(std::lround(clamped * 255.0));
  };
  const uint32_t packed = 0xFF000000u | channel(red) << 16 | channel(green) << 8 | channel(blue);
  // Alpha sets the top bit, so the result is negative: 1, 0.5, 0 packs to 0xFFFF8000, which is
  // -32768.
  return static_cast<int32_t>(packed);
}

D3DLVERTEX CreateD3DLVertex(float x, float y, float z, int32_t color, int32_t specular, float tu,
                            float tv) {
  D3DLVERTEX vertex;
  vertex.x = x;
  vertex.y = y;
  vertex.z = z;
  vertex.reserved = 0;
  vertex.color = color;
  vertex.specular = specular;
  vertex.tu = tu;
  vertex.tv = tv;
  return vertex;
}

}  // namespace dx7::math
