/*
 * Adapts the DirectX7 interface to the software implementation: results come back through
 * reference arguments and the return value carries only a Status. The helpers pass their arguments
 * straight to dx7::math and report Ok whatever the numbers, so the status tells a caller nothing
 * about degenerate input. DirectDrawCreate is the one call here that can refuse a request, and the
 * one that uses the host.
 */
#include "platform/dx7/ddraw/root.h"

#include "platform/dx7/ddraw/direct_draw.h"
#include "platform/dx7/math/matrix_math.h"

namespace dx7::ddraw {

Status Root::DirectDrawCreate(const std::string& guid, std::shared_ptr<DirectDraw7>& directDraw) {
  // The software display is the only driver, and "" names the default one.
  if (!guid.empty()) return Status::UnknownDevice;
  // A refused name has already returned, so directDraw then keeps what the caller had in it. Each
  // success makes a separate DirectDraw on the same host.
  directDraw = std::make_shared<DirectDraw>(host_);
  return Status::Ok;
}

Status Root::CreateColorRGB(float red, float green, float blue, int32_t& color) {
  color = math::CreateColorRGB(red, green, blue);
  return Status::Ok;
}

Status Root::CreateD3DLVertex(float x, float y, float z, int32_t color, int32_t specular, float tu,
                              float tv, D3DLVERTEX& vertex) {
  vertex = math::CreateD3DLVertex(x, y, z, color, specular, tu, tv);
  return Status::Ok;
}

Status Root::IdentityMatrix(D3DMATRIX& matrix) {
  math::IdentityMatrix(matrix);
  return Status::Ok;
}

Status Root::ViewMatrix(D3DMATRIX& view, const D3DVECTOR& from, const D3DVECTOR& to,
                        const D3DVECTOR& up, float roll) {
  math::ViewMatrix(view, from, to, up, roll);
  return Status::Ok;
}

Status Root::ProjectionMatrix(D3DMATRIX& projection, float nearPlane, float farPlane,
                              float fieldOfView) {
  math::ProjectionMatrix(projection, nearPlane, farPlane, fieldOfView);
  return Status::Ok;
}

Status Root::RotateXMatrix(D3DMATRIX& matrix, float radians) {
  math::RotateXMatrix(matrix, radians);
  return Status::Ok;
}

Status Root::RotateYMatrix(D3DMATRIX& matrix, float radians) {
  math::RotateYMatrix(matrix, radians);
  return Status::Ok;
}

Status Root::RotateZMatrix(D3DMATRIX& matrix, float radians) {
  math::RotateZMatrix(matrix, radians);
  return Status::Ok;
}

Status Root::MatrixMultiply(D3DMATRIX& dest, const D3DMATRIX& a, const D3DMATRIX& b) {
  math::MatrixMultiply(dest, a, b);
  return Status::Ok;
}

}  // namespace dx7::ddraw
