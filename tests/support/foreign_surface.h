// A surface of another implementation than the software DirectX's, which its objects
// must refuse wherever they need one of their own.
#pragma once

#include "platform/dx7/objects.h"

namespace support {

class ForeignSurface final : public dx7::DirectDrawSurface7 {
 public:
  dx7::Status GetAttachedSurface(const dx7::DDSCAPS2&, dx7::SurfacePtr&) override {
    return dx7::Status::Ok;
  }
  dx7::Status AddAttachedSurface(const dx7::SurfacePtr&) override { return dx7::Status::Ok; }
  dx7::Status GetSurfaceDesc(dx7::DDSURFACEDESC2&) override { return dx7::Status::Ok; }
  dx7::Status SetColorKey(int32_t, const dx7::DDCOLORKEY&) override { return dx7::Status::Ok; }
  dx7::Status Blt(const dx7::RECT&, const dx7::SurfacePtr&, const dx7::RECT&, int32_t) override {
    return dx7::Status::Ok;
  }
  dx7::Status Flip(const dx7::SurfacePtr&, int32_t) override { return dx7::Status::Ok; }
};

}  // namespace support
