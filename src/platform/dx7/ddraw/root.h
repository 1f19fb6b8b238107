// The software DirectX7 root object: DirectDraw on the default driver, and the matrix,
// colour and vertex helpers, which do their arithmetic in dx7::math.
#pragma once

#include <memory>
#include <string>

#include "platform/dx7/objects.h"
#include "platform/host/host.h"

namespace dx7::ddraw {

class Root final : public DirectX7 {
 public:
  // Keeps a reference, not a copy, so the host must still exist whenever DirectDrawCreate is
  // called.
  explicit Root(host::Host& host) : host_(host) {}

  Status DirectDrawCreate(const std::string& guid,
                          std::shared_ptr<DirectDraw7>& directDraw) override;
  Status CreateColorRGB(float red, float green, float blue, int32_t& color) override;
  // The vertex is written whole from the arguments, with no transform or range check at this
  // level; color and specular are passed on as packed integers.
  Status CreateD3DLVertex(float x, float y, float z, int32_t color, int32_t specular, float tu,
                          float tv, D3DLVERTEX& vertex) override;
  Status IdentityMatrix(D3DMATRIX& matrix) override;
  Status ViewMatrix(D3DMATRIX& view, const D3DVECTOR& from, const D3DVECTOR& to,
                    const D3DVECTOR& up, float roll) override;
  Status ProjectionMatrix(D3DMATRIX& projection, float nearPlane, float farPlane,
                          float fieldOfView) override;
  Status RotateXMatrix(D3DMATRIX& matrix, float radians) override;
  Status RotateYMatrix(D3DMATRIX& matrix, float radians) override;
  Status RotateZMatrix(D3DMATRIX& matrix, float radians) override;
  Status MatrixMultiply(D3DMATRIX& dest, const D3DMATRIX& a, const D3DMATRIX& b) override;

 private:
  // The object's only state. It is handed to each DirectDraw made here, and the colour, vertex and
  // matrix helpers never read it, so their results depend on their arguments alone.
  host::Host& host_;
};

}  // namespace dx7::ddraw
