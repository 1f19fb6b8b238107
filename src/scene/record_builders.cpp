/*
 * Fills the caller's records in place; the matrix builders reset to identity first, so nothing the
 * matrix held before survives.
 */
#include "app/form_main.h"

void FormMain::MakeRect(int16_t left, int16_t top, int16_t right, int16_t bottom, dx7::RECT& rect) {
  rect = {.left = left, .top = top, .right = right, .bottom = bottom};
}

void FormMain::MakeVector(float x, float y, float z, dx7::D3DVECTOR& vector) {
  vector = {.x = x, .y = y, .z = z};
}

void FormMain::MakeScaleMatrix(dx7::D3DMATRIX& matrix, const dx7::D3DVECTOR& vector) {
  Check(Dx->IdentityMatrix(matrix));
  matrix._11 = vector.x;
  matrix._22 = vector.y;
  matrix._33 = vector.z;
}

void FormMain::MakeTranslationMatrix(dx7::D3DMATRIX& matrix, const dx7::D3DVECTOR& vector) {
  Check(Dx->IdentityMatrix(matrix));
  // Vectors are rows multiplied from the left, so the offset belongs in the fourth row.
  matrix._41 = vector.x;
  matrix._42 = vector.y;
  matrix._43 = vector.z;
}
