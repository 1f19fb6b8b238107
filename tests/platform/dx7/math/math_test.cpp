/*
 * Checks the matrix and vertex helpers against values worked out by hand or by a plain reference
 * calculation. Matrices are row-major with translation in the fourth row, and nearly all
 * comparisons are exact, so a change in rounding fails as surely as a wrong formula. The
 * multiplication test builds its operands with one helper and its expected product with another,
 * then repeats the call with the destination aliasing either or both operands.
 */
#include "platform/dx7/math/matrix_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dx7::math {
namespace {

// Equality is exact, except that -0 equals 0, which the negated sines at zero degrees rely on.
// Index 14 is row 3, column 2, and is reported as _43.
void ExpectMatrix(const D3DMATRIX& actual, const float (&expected)[16]) {
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(actual.at(i / 4, i % 4), expected[i]) << "element _" << i / 4 + 1 << i % 4 + 1;
}

TEST(MatrixMath, ProjectionOfTheCamera) {
  D3DMATRIX projection;
  ProjectionMatrix(projection, 1.0f, 100.0f, 1.5707964f);
  // Far over far minus near, 100 / (100 - 1); with near at 1 the depth offset is simply -q.
  const float q = 100.0f / 99.0f;
  // cos/sin of the float nearest pi/4 divide to exactly 1 in float.
  ExpectMatrix(projection, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, q, 1, 0, 0, -q, 0});
}

TEST(MatrixMath, ViewOfTheCamera) {
  D3DMATRIX view;
  ViewMatrix(view, {0, 0, -30}, {0, 0, 0}, {0, 1, 0}, 0.0f);
  ExpectMatrix(view, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 30, 1});
}

TEST(MatrixMath, ViewRollTurnsTheAxesAboutZ) {
  D3DMATRIX view;
  ViewMatrix(view, {0, 0, -30}, {0, 0, 0}, {0, 1, 0}, 1.5707964f);
  // A quarter turn moves the camera's x axis onto world y and its y axis onto -x.
  EXPECT_NEAR(view._21, 1.0f, 1e-6f);
  EXPECT_NEAR(view._12, -1.0f, 1e-6f);
  EXPECT_NEAR(view._11, 0.0f, 1e-6f);
  // Exact even with roll, because the camera sits on the axis it rolls about.
  EXPECT_EQ(view._43, 30.0f);
}

TEST(MatrixMath, RotationsUseDoubleTrigRoundedToFloat) {
  // At 360 degrees the rounded angle misses a full turn, leaving a sine near 1.7e-7 that must
  // survive.
  for (float degrees : {0.0f, 90.0f, 360.0f}) {
    const float radians = static_cast<float>(degrees * (3.14159265358979 / 180.0));
    const auto c = static_cast<float>(std::cos(double{radians}));
    const auto s = static_cast<float>(std::sin(double{radians}));
    D3DMATRIX x, y, z;
    RotateXMatrix(x, radians);
    RotateYMatrix(y, radians);
    RotateZMatrix(z, radians);
    SCOPED_TRACE(degrees);
    ExpectMatrix(x, {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1});
    ExpectMatrix(y, {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1});
    ExpectMatrix(z, {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  }
  // The quarter turn keeps its tiny cosine rather than rounding it to 0.
  D3DMATRIX quarter;
  RotateZMatrix(quarter, 1.5707964f);
  EXPECT_FLOAT_EQ(quarter._11, -4.371139e-8f);
  EXPECT_EQ(quarter._12, 1.0f);
}

D3DMATRIX Sample(float seed) {
  D3DMATRIX m;
  // The values rise strictly across all 16 elements, so a transposed or misplaced one changes the
  // product.
  for (int i = 0; i < 16; ++i) m.at(i / 4, i % 4) = seed + 0.37f * i - 0.011f * i * i;
  return m;
}

D3DMATRIX ReferenceProduct(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      // Volatile forces each product and partial sum to be rounded to float, ruling out fused or
      // wider arithmetic; terms are added from k = 0 upwards.
      volatile float sum = a.at(i, 0) * b.at(0, j);
      for (int k = 1; k < 4; ++k) {
        volatile float term = a.at(i, k) * b.at(k, j);
        sum = sum + term;
      }
      r.at(i, j) = sum;
    }
  return r;
}

TEST(MatrixMath, MultiplyIsCorrectWhenTheDestinationIsAnOperand) {
  const D3DMATRIX a = Sample(1.25f), b = Sample(-0.5f);
  const D3DMATRIX expected = ReferenceProduct(a, b);
  D3DMATRIX separate;
  MatrixMultiply(separate, a, b);
  EXPECT_EQ(separate, expected);
  // Writing results straight into an aliased destination would corrupt elements still to be read.
  D3DMATRIX into_a = a;
  MatrixMultiply(into_a, into_a, b);
  EXPECT_EQ(into_a, expected);
  D3DMATRIX into_b = b;
  MatrixMultiply(into_b, a, into_b);
  EXPECT_EQ(into_b, expected);
  D3DMATRIX square = a;
  MatrixMultiply(square, square, square);
  EXPECT_EQ(square, ReferenceProduct(a, a));
}

// Alpha is the top byte, then red, green and blue; 2 clamps to FF, while -1 and NaN give 00.
TEST(MatrixMath, CreateColorRgbPacksOpaqueRoundedChannels) {
  EXPECT_EQ(static_cast<uint32_t>(CreateColorRGB(1, 1, 1)), 0xFFFFFFFFu);
  EXPECT_EQ(static_cast<uint32_t>(CreateColorRGB(0, 0, 0)), 0xFF000000u);
  // 0.5 x 255 = 127.5 rounds up; 0.2 x 255 = 51.
  EXPECT_EQ(static_cast<uint32_t>(CreateColorRGB(0.5f, 0.2f, 1.0f)), 0xFF8033FFu);
  // Out of range and NaN stay inside their own byte.
  EXPECT_EQ(static_cast<uint32_t>(CreateColorRGB(2.0f, -1.0f, NAN)), 0xFFFF0000u);
}

TEST(MatrixMath, CreateLitVertexFillsEveryField) {
  const D3DLVERTEX v = CreateD3DLVertex(1, 2, 3, -1, 1, 0.25f, 0.75f);
  EXPECT_EQ(v.x, 1);
  EXPECT_EQ(v.y, 2);
  EXPECT_EQ(v.z, 3);
  EXPECT_EQ(v.reserved, 0);
  EXPECT_EQ(v.color, -1);
  EXPECT_EQ(v.specular, 1);
  EXPECT_EQ(v.tu, 0.25f);
  EXPECT_EQ(v.tv, 0.75f);
}

}  // namespace
}  // namespace dx7::math
