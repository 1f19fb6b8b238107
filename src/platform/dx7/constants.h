// Flag and state values of the DirectX 7 platform, as the program and the software
// implementation use them.
#pragma once

#include <cstdint>

namespace dx7 {

// Cooperative level.
constexpr int32_t DDSCL_FULLSCREEN = 1;
constexpr int32_t DDSCL_ALLOWREBOOT = 2;
constexpr int32_t DDSCL_NORMAL = 8;
constexpr int32_t DDSCL_EXCLUSIVE = 16;

// Surface description fields in force.
constexpr int32_t DDSD_CAPS = 0x1;
constexpr int32_t DDSD_HEIGHT = 0x2;
constexpr int32_t DDSD_WIDTH = 0x4;
constexpr int32_t DDSD_PITCH = 0x8;
constexpr int32_t DDSD_BACKBUFFERCOUNT = 0x20;
constexpr int32_t DDSD_PIXELFORMAT = 0x1000;
constexpr int32_t DDSD_TEXTURESTAGE = 0x100000;

// Surface capabilities.
constexpr int32_t DDSCAPS_BACKBUFFER = 0x4;
constexpr int32_t DDSCAPS_COMPLEX = 0x8;
constexpr int32_t DDSCAPS_FLIP = 0x10;
constexpr int32_t DDSCAPS_FRONTBUFFER = 0x20;
constexpr int32_t DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr int32_t DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr int32_t DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr int32_t DDSCAPS_TEXTURE = 0x1000;
constexpr int32_t DDSCAPS_3DDEVICE = 0x2000;
constexpr int32_t DDSCAPS_VIDEOMEMORY = 0x4000;
constexpr int32_t DDSCAPS_ZBUFFER = 0x20000;
constexpr int32_t DDSCAPS2_D3DTEXTUREMANAGE = 0x20000;

// Pixel format flags.
constexpr int32_t DDPF_ALPHAPIXELS = 0x1;
constexpr int32_t DDPF_RGB = 0x40;
constexpr int32_t DDPF_ZBUFFER = 0x400;
constexpr int32_t DDPF_STENCILBUFFER = 0x4000;

// Colour keys, copies and flips.
constexpr int32_t DDCKEY_SRCBLT = 8;
constexpr int32_t DDBLT_WAIT = 0x1000000;
constexpr int32_t DDFLIP_WAIT = 1;

// Clear.
constexpr int32_t D3DCLEAR_TARGET = 1;
constexpr int32_t D3DCLEAR_ZBUFFER = 2;

// Transform states.
constexpr int32_t D3DTRANSFORMSTATE_WORLD = 1;
constexpr int32_t D3DTRANSFORMSTATE_VIEW = 2;
constexpr int32_t D3DTRANSFORMSTATE_PROJECTION = 3;

// Render states and their values.
constexpr int32_t D3DRENDERSTATE_ZENABLE = 7;
constexpr int32_t D3DRENDERSTATE_FILLMODE = 8;
constexpr int32_t D3DRENDERSTATE_SHADEMODE = 9;
constexpr int32_t D3DRENDERSTATE_ZWRITEENABLE = 14;
constexpr int32_t D3DRENDERSTATE_ZFUNC = 23;
constexpr int32_t D3DRENDERSTATE_CULLMODE = 22;
constexpr int32_t D3DRENDERSTATE_COLORKEYENABLE = 41;
constexpr int32_t D3DRENDERSTATE_LIGHTING = 137;

constexpr int32_t D3DZB_FALSE = 0;
constexpr int32_t D3DZB_TRUE = 1;
constexpr int32_t D3DFILL_SOLID = 3;
constexpr int32_t D3DSHADE_FLAT = 1;
constexpr int32_t D3DSHADE_GOURAUD = 2;
constexpr int32_t D3DCULL_NONE = 1;
constexpr int32_t D3DCULL_CW = 2;
constexpr int32_t D3DCULL_CCW = 3;

constexpr int32_t D3DCMP_NEVER = 1;
constexpr int32_t D3DCMP_LESS = 2;
constexpr int32_t D3DCMP_EQUAL = 3;
constexpr int32_t D3DCMP_LESSEQUAL = 4;
constexpr int32_t D3DCMP_GREATER = 5;
constexpr int32_t D3DCMP_NOTEQUAL = 6;
constexpr int32_t D3DCMP_GREATEREQUAL = 7;
constexpr int32_t D3DCMP_ALWAYS = 8;

// Texture stage states and their values.
constexpr int32_t D3DTSS_MAGFILTER = 16;
constexpr int32_t D3DTSS_MINFILTER = 17;
constexpr int32_t D3DTFG_POINT = 1;
constexpr int32_t D3DTFG_LINEAR = 2;
constexpr int32_t D3DTFN_POINT = 1;
constexpr int32_t D3DTFN_LINEAR = 2;

// Primitives and vertex formats.
constexpr int32_t D3DPT_TRIANGLELIST = 4;
constexpr int32_t D3DPT_TRIANGLESTRIP = 5;
constexpr int32_t D3DPT_TRIANGLEFAN = 6;
constexpr int32_t D3DFVF_XYZ = 0x2;
constexpr int32_t D3DFVF_RESERVED1 = 0x20;
constexpr int32_t D3DFVF_DIFFUSE = 0x40;
constexpr int32_t D3DFVF_SPECULAR = 0x80;
constexpr int32_t D3DFVF_TEX1 = 0x100;
constexpr int32_t D3DFVF_LVERTEX =
    D3DFVF_XYZ | D3DFVF_RESERVED1 | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
static_assert(D3DFVF_LVERTEX == 482);

// The identifier of the software RGB rasteriser, the one device the platform lists.
inline constexpr const char* kRgbDeviceGuid = "IID_IDirect3DRGBDevice";

}  // namespace dx7
