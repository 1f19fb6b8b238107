// What a DDSURFACEDESC2 asks CreateSurface or CreateSurfaceFromFile for, checked once
// here at the interface, and the description a made surface reports back.
#pragma once

#include <cstdint>

#include "platform/dx7/records.h"
#include "platform/dx7/status.h"

namespace dx7::ddraw {

// Larger surfaces and pictures are refused before anything is allocated: 8192 x 8192
// 16-bit pixels are 128 MiB, far beyond what a 2000-era display card could hold.
constexpr int32_t kMaxSurfaceSide = 8192;

enum class SurfaceKind {
  kPrimaryChain,  // the visible surface with one back buffer behind it
  kDepthBuffer,   // 16-bit z
  kColor,         // RGB 5-6-5 in memory: offscreen, texture or render target
};

struct SurfaceRequest {
  SurfaceKind kind = SurfaceKind::kColor;
  int32_t width = 0;  // 0 with height 0: the size is the picture's (from a file only)
  int32_t height = 0;
  int32_t caps = 0;
  int32_t caps2 = 0;
  int32_t texture_stage = 0;
};

Status ParseSurfaceRequest(const DDSURFACEDESC2& desc, SurfaceRequest& request);
// A surface from a file is a colour surface; its size may be left to the picture.
Status ParsePictureRequest(const DDSURFACEDESC2& desc, SurfaceRequest& request);

DDPIXELFORMAT Rgb565Format();
DDPIXELFORMAT ZBufferFormat(int32_t z_bits, int32_t stencil_bits);

// The description of a surface of `request`'s kind and caps at that size. A primary
// chain describes its front surface; BackBufferDescription its back buffer.
DDSURFACEDESC2 DescribeSurface(const SurfaceRequest& request, int32_t width, int32_t height);
DDSURFACEDESC2 BackBufferDescription(const DDSURFACEDESC2& primary);

}  // namespace dx7::ddraw
