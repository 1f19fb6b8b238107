// The records that pass between the program and its DirectX 7 platform. Layouts are
// fixed: every field is 32 bits, in the order given, with no padding.
#pragma once

#include <cstdint>

namespace dx7 {

struct RECT {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct D3DRECT {
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
};

struct D3DVECTOR {
  float x = 0;
  float y = 0;
  float z = 0;
};

// Stored row by row; points are row vectors multiplied on the left (point x matrix),
// so a translation sits in _41.._43.
struct D3DMATRIX {
  float _11 = 0, _12 = 0, _13 = 0, _14 = 0;
  float _21 = 0, _22 = 0, _23 = 0, _24 = 0;
  float _31 = 0, _32 = 0, _33 = 0, _34 = 0;
  float _41 = 0, _42 = 0, _43 = 0, _44 = 0;

  float& at(int row, int column) { return (&_11)[row * 4 + column]; }
  float at(int row, int column) const { return (&_11)[row * 4 + column]; }
  bool operator==(const D3DMATRIX&) const = default;
};

// The lit vertex: position, a reserved word, diffuse and specular packed colours,
// one pair of texture coordinates. 32 bytes.
struct D3DLVERTEX {
  float x = 0;
  float y = 0;
  float z = 0;
  int32_t reserved = 0;
  int32_t color = 0;
  int32_t specular = 0;
  float tu = 0;
  float tv = 0;
};

struct DDCOLORKEY {
  int32_t low = 0;
  int32_t high = 0;
};

struct DDSCAPS2 {
  int32_t caps = 0;
  int32_t caps2 = 0;
  int32_t caps3 = 0;
  int32_t caps4 = 0;
};

struct DDPIXELFORMAT {
  int32_t size = 0;
  int32_t flags = 0;
  int32_t fourCC = 0;
  int32_t rgbBitCount = 0;
  int32_t rBitMask = 0;
  int32_t gBitMask = 0;
  int32_t bBitMask = 0;
  int32_t rgbAlphaBitMask = 0;
  int32_t zBufferBitDepth = 0;
  int32_t stencilBitDepth = 0;
  int32_t zBitMask = 0;
  int32_t stencilBitMask = 0;
};

struct DDSURFACEDESC2 {
  int32_t size = 0;
  int32_t flags = 0;
  int32_t height = 0;
  int32_t width = 0;
  int32_t pitch = 0;
  int32_t backBufferCount = 0;
  int32_t textureStage = 0;
  DDCOLORKEY colorKeySrcBlt;
  DDPIXELFORMAT pixelFormat;
  DDSCAPS2 caps;
};

static_assert(sizeof(D3DMATRIX) == 64);
static_assert(sizeof(D3DLVERTEX) == 32);
static_assert(sizeof(RECT) == 16 && sizeof(D3DRECT) == 16);

}  // namespace dx7
