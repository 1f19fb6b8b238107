// The seven objects of the DirectX 7 platform, as the program sees them. Objects are
// reference counted: a holder is a std::shared_ptr, and "set to nothing" is a reset.
// Every operation returns a Status; results come back through reference arguments.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/dx7/records.h"
#include "platform/dx7/status.h"

namespace dx7 {

class DirectDraw7;
class DirectDrawSurface7;
class Direct3D7;
class Direct3DDevice7;
class Direct3DEnumDevices;
class Direct3DEnumPixelFormats;

using SurfacePtr = std::shared_ptr<DirectDrawSurface7>;

// The window handle the run time gives a form; never 0 for a live window.
using WindowHandle = int32_t;

class DirectX7 {
 public:
  virtual ~DirectX7() = default;

  // "" selects the default display driver.
  virtual Status DirectDrawCreate(const std::string& guid,
                                  std::shared_ptr<DirectDraw7>& directDraw) = 0;

  virtual Status CreateColorRGB(float red, float green, float blue, int32_t& color) = 0;
  virtual Status CreateD3DLVertex(float x, float y, float z, int32_t color, int32_t specular,
                                  float tu, float tv, D3DLVERTEX& vertex) = 0;

  virtual Status IdentityMatrix(D3DMATRIX& matrix) = 0;
  virtual Status ViewMatrix(D3DMATRIX& view, const D3DVECTOR& from, const D3DVECTOR& to,
                            const D3DVECTOR& up, float roll) = 0;
  virtual Status ProjectionMatrix(D3DMATRIX& projection, float nearPlane, float farPlane,
                                  float fieldOfView) = 0;
  virtual Status RotateXMatrix(D3DMATRIX& matrix, float radians) = 0;
  virtual Status RotateYMatrix(D3DMATRIX& matrix, float radians) = 0;
  virtual Status RotateZMatrix(D3DMATRIX& matrix, float radians) = 0;
  // dest = a x b; dest may be a or b.
  virtual Status MatrixMultiply(D3DMATRIX& dest, const D3DMATRIX& a, const D3DMATRIX& b) = 0;
};

class DirectDraw7 {
 public:
  virtual ~DirectDraw7() = default;

  virtual Status SetCooperativeLevel(WindowHandle window, int32_t flags) = 0;
  virtual Status SetDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel,
                                int32_t refreshRate, int32_t flags) = 0;
  virtual Status CreateSurface(const DDSURFACEDESC2& desc, SurfacePtr& surface) = 0;
  virtual Status CreateSurfaceFromFile(const std::string& path, const DDSURFACEDESC2& desc,
                                       SurfacePtr& surface) = 0;
  virtual Status GetDirect3D(std::shared_ptr<Direct3D7>& direct3D) = 0;
};

class DirectDrawSurface7 {
 public:
  virtual ~DirectDrawSurface7() = default;

  virtual Status GetAttachedSurface(const DDSCAPS2& caps, SurfacePtr& attached) = 0;
  virtual Status AddAttachedSurface(const SurfacePtr& surface) = 0;
  virtual Status GetSurfaceDesc(DDSURFACEDESC2& desc) = 0;
  virtual Status SetColorKey(int32_t flags, const DDCOLORKEY& key) = 0;
  virtual Status Blt(const RECT& destRect, const SurfacePtr& source, const RECT& sourceRect,
                     int32_t flags) = 0;
  // target: nullptr for the next surface of the chain.
  virtual Status Flip(const SurfacePtr& target, int32_t flags) = 0;
};

class Direct3D7 {
 public:
  virtual ~Direct3D7() = default;

  virtual Status GetDevicesEnum(std::shared_ptr<Direct3DEnumDevices>& devices) = 0;
  virtual Status GetEnumZBufferFormats(const std::string& deviceGuid,
                                       std::shared_ptr<Direct3DEnumPixelFormats>& formats) = 0;
  virtual Status CreateDevice(const std::string& deviceGuid, const SurfacePtr& renderTarget,
                              std::shared_ptr<Direct3DDevice7>& device) = 0;
};

// Lists index from 1 to their count.
class Direct3DEnumDevices {
 public:
  virtual ~Direct3DEnumDevices() = default;

  virtual Status GetCount(int32_t& count) = 0;
  virtual Status GetGuid(int32_t index, std::string& guid) = 0;
};

class Direct3DEnumPixelFormats {
 public:
  virtual ~Direct3DEnumPixelFormats() = default;

  virtual Status GetCount(int32_t& count) = 0;
  virtual Status GetItem(int32_t index, DDPIXELFORMAT& format) = 0;
};

class Direct3DDevice7 {
 public:
  virtual ~Direct3DDevice7() = default;

  // Clears the first `count` rectangles of `rects`.
  virtual Status Clear(int32_t count, std::span<const D3DRECT> rects, int32_t flags, int32_t color,
                       float z, int32_t stencil) = 0;
  virtual Status BeginScene() = 0;
  virtual Status EndScene() = 0;
  virtual Status SetTransform(int32_t state, const D3DMATRIX& matrix) = 0;
  virtual Status SetRenderState(int32_t state, int32_t value) = 0;
  virtual Status SetTextureStageState(int32_t stage, int32_t state, int32_t value) = 0;
  virtual Status SetTexture(int32_t stage, const SurfacePtr& texture) = 0;
  // `vertices` points at the first of `count` records laid out as `vertexFormat` says.
  virtual Status DrawPrimitive(int32_t primitiveType, int32_t vertexFormat, const void* vertices,
                               int32_t count, int32_t flags) = 0;
};

// What "New DirectX7" does: the program asks this for its root object.
class Factory {
 public:
  virtual ~Factory() = default;
  virtual std::shared_ptr<DirectX7> NewDirectX7() = 0;
};

}  // namespace dx7
