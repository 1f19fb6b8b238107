// Flag and state values of the DirectX 7 platform, as the program and the software
// implementation use them.
#pragma once

#include <cstdint>
#include <string_view>

namespace dx7 {

// What a state table below makes of each of its entries.
#define DX7_STATE_CONSTANT(name, number) constexpr int32_t name = number;
// The # makes a string of the name, so the entry (D3DRENDERSTATE_ZENABLE, 7) becomes "case 7:
// return "D3DRENDERSTATE_ZENABLE";". Two entries with one number would be duplicate case labels
// and fail to compile.
#define DX7_STATE_NAME(name, number) \
  case number:                       \
    return #name;

// Cooperative level.
constexpr int32_t DDSCL_FULLSCREEN = 1;
// A modifier, not a level of its own: SetCooperativeLevel masks it out before it compares the
// rest.
constexpr int32_t DDSCL_ALLOWREBOOT = 2;
constexpr int32_t DDSCL_NORMAL = 8;
// Accepted only together with DDSCL_FULLSCREEN, which makes 17; either bit alone is refused.
constexpr int32_t DDSCL_EXCLUSIVE = 16;

// Surface description fields in force.
constexpr int32_t DDSD_CAPS = 0x1;
// Each bit says that one field of the description holds a value. A depth buffer given by caps,
// height, width and pixel format carries 0x1 + 0x2 + 0x4 + 0x1000 = 0x1007.
constexpr int32_t DDSD_HEIGHT = 0x2;
constexpr int32_t DDSD_WIDTH = 0x4;
constexpr int32_t DDSD_PITCH = 0x8;
constexpr int32_t DDSD_BACKBUFFERCOUNT = 0x20;
constexpr int32_t DDSD_PIXELFORMAT = 0x1000;
constexpr int32_t DDSD_TEXTURESTAGE = 0x100000;

// Surface capabilities.
constexpr int32_t DDSCAPS_BACKBUFFER = 0x4;
// A flipping primary surface asks for this along with DDSCAPS_FLIP and DDSCAPS_PRIMARYSURFACE,
// since one request creates the front surface and its back buffer together.
constexpr int32_t DDSCAPS_COMPLEX = 0x8;
constexpr int32_t DDSCAPS_FLIP = 0x10;
constexpr int32_t DDSCAPS_FRONTBUFFER = 0x20;
constexpr int32_t DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr int32_t DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr int32_t DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr int32_t DDSCAPS_TEXTURE = 0x1000;
// CreateDevice refuses a render target whose description lacks this bit, so the back buffer must
// be requested with it.
constexpr int32_t DDSCAPS_3DDEVICE = 0x2000;
constexpr int32_t DDSCAPS_VIDEOMEMORY = 0x4000;
constexpr int32_t DDSCAPS_ZBUFFER = 0x20000;
// The same number as DDSCAPS_ZBUFFER, but meant for the second capability word. Put into the first
// word it would ask for a depth buffer.
constexpr int32_t DDSCAPS2_D3DTEXTUREMANAGE = 0x20000;

// Pixel format flags.
constexpr int32_t DDPF_ALPHAPIXELS = 0x1;
constexpr int32_t DDPF_RGB = 0x40;
// FindDepthFormat compares the flags for equality with this value, so a format that also has the
// stencil bit, 0x4400 in all, is passed over.
constexpr int32_t DDPF_ZBUFFER = 0x400;
constexpr int32_t DDPF_STENCILBUFFER = 0x4000;

// Colour keys, copies and flips.
constexpr int32_t DDCKEY_SRCBLT = 8;
// Waits while the blitter is busy instead of returning at once with a still-drawing status.
constexpr int32_t DDBLT_WAIT = 0x1000000;
constexpr int32_t DDFLIP_WAIT = 1;

// Clear.
constexpr int32_t D3DCLEAR_TARGET = 1;
// Bits that combine: target and depth together make 3, which clears both in one call.
constexpr int32_t D3DCLEAR_ZBUFFER = 2;
constexpr int32_t D3DCLEAR_STENCIL = 4;

// Transform states.
constexpr int32_t D3DTRANSFORMSTATE_WORLD = 1;
constexpr int32_t D3DTRANSFORMSTATE_VIEW = 2;
constexpr int32_t D3DTRANSFORMSTATE_PROJECTION = 3;
constexpr int32_t D3DTRANSFORMSTATE_TEXTURE0 = 16;

// Render states, X(name, number), and after them their values.
#define DX7_RENDER_STATE_TABLE(X)            \
  X(D3DRENDERSTATE_ANTIALIAS, 2)             \
  X(D3DRENDERSTATE_TEXTUREPERSPECTIVE, 4)    \
  X(D3DRENDERSTATE_ZENABLE, 7)               \
  X(D3DRENDERSTATE_FILLMODE, 8)              \
  X(D3DRENDERSTATE_SHADEMODE, 9)             \
  X(D3DRENDERSTATE_LINEPATTERN, 10)          \
  X(D3DRENDERSTATE_ZWRITEENABLE, 14)         \
  X(D3DRENDERSTATE_ALPHATESTENABLE, 15)      \
  X(D3DRENDERSTATE_LASTPIXEL, 16)            \
  X(D3DRENDERSTATE_SRCBLEND, 19)             \
  X(D3DRENDERSTATE_DESTBLEND, 20)            \
  X(D3DRENDERSTATE_CULLMODE, 22)             \
  X(D3DRENDERSTATE_ZFUNC, 23)                \
  X(D3DRENDERSTATE_ALPHAREF, 24)             \
  X(D3DRENDERSTATE_ALPHAFUNC, 25)            \
  X(D3DRENDERSTATE_DITHERENABLE, 26)         \
  X(D3DRENDERSTATE_ALPHABLENDENABLE, 27)     \
  X(D3DRENDERSTATE_FOGENABLE, 28)            \
  X(D3DRENDERSTATE_SPECULARENABLE, 29)       \
  X(D3DRENDERSTATE_STIPPLEDALPHA, 33)        \
  X(D3DRENDERSTATE_FOGCOLOR, 34)             \
  X(D3DRENDERSTATE_FOGTABLEMODE, 35)         \
  X(D3DRENDERSTATE_FOGSTART, 36)             \
  X(D3DRENDERSTATE_FOGEND, 37)               \
  X(D3DRENDERSTATE_FOGDENSITY, 38)           \
  X(D3DRENDERSTATE_EDGEANTIALIAS, 40)        \
  X(D3DRENDERSTATE_COLORKEYENABLE, 41)       \
  X(D3DRENDERSTATE_ZBIAS, 47)                \
  X(D3DRENDERSTATE_RANGEFOGENABLE, 48)       \
  X(D3DRENDERSTATE_STENCILENABLE, 52)        \
  X(D3DRENDERSTATE_TEXTUREFACTOR, 60)        \
  X(D3DRENDERSTATE_WRAP0, 128)               \
  X(D3DRENDERSTATE_WRAP1, 129)               \
  X(D3DRENDERSTATE_WRAP2, 130)               \
  X(D3DRENDERSTATE_WRAP3, 131)               \
  X(D3DRENDERSTATE_WRAP4, 132)               \
  X(D3DRENDERSTATE_WRAP5, 133)               \
  X(D3DRENDERSTATE_WRAP6, 134)               \
  X(D3DRENDERSTATE_WRAP7, 135)               \
  X(D3DRENDERSTATE_CLIPPING, 136)            \
  X(D3DRENDERSTATE_LIGHTING, 137)            \
  X(D3DRENDERSTATE_EXTENTS, 138)             \
  X(D3DRENDERSTATE_AMBIENT, 139)             \
  X(D3DRENDERSTATE_FOGVERTEXMODE, 140)       \
  X(D3DRENDERSTATE_COLORVERTEX, 141)         \
  X(D3DRENDERSTATE_LOCALVIEWER, 142)         \
  X(D3DRENDERSTATE_NORMALIZENORMALS, 143)    \
  X(D3DRENDERSTATE_COLORKEYBLENDENABLE, 144) \
  X(D3DRENDERSTATE_VERTEXBLEND, 151)         \
  X(D3DRENDERSTATE_CLIPPLANEENABLE, 152)
// Each row becomes one constant here and one case in RenderStateName below, so a new row supplies
// both and the number and its name cannot drift apart.
DX7_RENDER_STATE_TABLE(DX7_STATE_CONSTANT)

// The name of a render state, as the call logs print it; "" for a number that names none.
constexpr std::string_view RenderStateName(int32_t state) {
  // The names are string literals, so the returned view stays valid for the life of the program. A
  // number in a gap of the table, such as 3, takes the default.
  switch (state) {
    DX7_RENDER_STATE_TABLE(DX7_STATE_NAME)
    default:
      return "";
  }
}

// "None" and "off" are not one number throughout these values: antialiasing, depth testing and fog
// use 0, but D3DCULL_NONE is 1. Clearing a state to 0 therefore does not always turn it off.
constexpr int32_t D3DANTIALIAS_NONE = 0;
constexpr int32_t D3DZB_FALSE = 0;
constexpr int32_t D3DZB_TRUE = 1;
constexpr int32_t D3DZB_USEW = 2;
constexpr int32_t D3DFILL_WIREFRAME = 2;
constexpr int32_t D3DFILL_SOLID = 3;
constexpr int32_t D3DSHADE_FLAT = 1;
constexpr int32_t D3DSHADE_GOURAUD = 2;
constexpr int32_t D3DSHADE_PHONG = 3;
// The names are blend factors, not the numbers themselves: a factor of zero is written as 1 and a
// factor of one as 2.
constexpr int32_t D3DBLEND_ZERO = 1;
constexpr int32_t D3DBLEND_ONE = 2;
constexpr int32_t D3DFOG_NONE = 0;
constexpr int32_t D3DVBLEND_DISABLE = 0;
constexpr int32_t D3DCULL_NONE = 1;
constexpr int32_t D3DCULL_CW = 2;
constexpr int32_t D3DCULL_CCW = 3;

// The new value is compared with the stored one. Less one, these numbers are bit sets of less (1),
// equal (2) and greater (4): D3DCMP_LESSEQUAL is 4 - 1 = 3 = 1 + 2, and D3DCMP_NOTEQUAL is 6 - 1 =
// 5 = 1 + 4. Keep the order if code relies on that.
constexpr int32_t D3DCMP_NEVER = 1;
constexpr int32_t D3DCMP_LESS = 2;
constexpr int32_t D3DCMP_EQUAL = 3;
constexpr int32_t D3DCMP_LESSEQUAL = 4;
constexpr int32_t D3DCMP_GREATER = 5;
constexpr int32_t D3DCMP_NOTEQUAL = 6;
constexpr int32_t D3DCMP_GREATEREQUAL = 7;
constexpr int32_t D3DCMP_ALWAYS = 8;

// Texture stage states, X(name, number), and after them their values.
#define DX7_TEXTURE_STAGE_STATE_TABLE(X) \
  X(D3DTSS_COLOROP, 1)                   \
  X(D3DTSS_COLORARG1, 2)                 \
  X(D3DTSS_COLORARG2, 3)                 \
  X(D3DTSS_ALPHAOP, 4)                   \
  X(D3DTSS_ALPHAARG1, 5)                 \
  X(D3DTSS_ALPHAARG2, 6)                 \
  X(D3DTSS_TEXCOORDINDEX, 11)            \
  X(D3DTSS_ADDRESS, 12)                  \
  X(D3DTSS_ADDRESSU, 13)                 \
  X(D3DTSS_ADDRESSV, 14)                 \
  X(D3DTSS_BORDERCOLOR, 15)              \
  X(D3DTSS_MAGFILTER, 16)                \
  X(D3DTSS_MINFILTER, 17)                \
  X(D3DTSS_MIPFILTER, 18)                \
  X(D3DTSS_MIPMAPLODBIAS, 19)            \
  X(D3DTSS_MAXMIPLEVEL, 20)              \
  X(D3DTSS_MAXANISOTROPY, 21)            \
  X(D3DTSS_TEXTURETRANSFORMFLAGS, 24)
// These numbers overlap those of the render states: 4 is D3DTSS_ALPHAOP here and
// D3DRENDERSTATE_TEXTUREPERSPECTIVE there. A number means something only together with the kind of
// state it belongs to.
DX7_TEXTURE_STAGE_STATE_TABLE(DX7_STATE_CONSTANT)

// The name of a texture stage state, as the call logs print it; "" for a number that names none.
constexpr std::string_view TextureStageStateName(int32_t state) {
  // The numbering has gaps here too: 7 to 10 name nothing and give the empty view.
  switch (state) {
    DX7_TEXTURE_STAGE_STATE_TABLE(DX7_STATE_NAME)
    default:
      return "";
  }
}

// Disabling a stage is the value 1, not 0.
constexpr int32_t D3DTOP_DISABLE = 1;
constexpr int32_t D3DTOP_SELECTARG1 = 2;
constexpr int32_t D3DTOP_SELECTARG2 = 3;
constexpr int32_t D3DTOP_MODULATE = 4;
constexpr int32_t D3DTA_CURRENT = 1;
constexpr int32_t D3DTA_TEXTURE = 2;
constexpr int32_t D3DTADDRESS_WRAP = 1;
// Magnification (D3DTFG) and minification (D3DTFN) filters are separate sets that agree on 1 and
// 2. The mip filter's D3DTFP_NONE is also 1, so the same number means point sampling in one state
// and no mipmapping in another.
constexpr int32_t D3DTFG_POINT = 1;
constexpr int32_t D3DTFG_LINEAR = 2;
constexpr int32_t D3DTFN_POINT = 1;
constexpr int32_t D3DTFN_LINEAR = 2;
constexpr int32_t D3DTFN_ANISOTROPIC = 3;
constexpr int32_t D3DTFP_NONE = 1;

// Primitives and vertex formats.
constexpr int32_t D3DPT_LINELIST = 2;
// A list uses three vertices for each triangle, while a strip or a fan adds a triangle with each
// vertex after the second: six vertices make two triangles as a list but four as a strip or fan.
constexpr int32_t D3DPT_TRIANGLELIST = 4;
constexpr int32_t D3DPT_TRIANGLESTRIP = 5;
constexpr int32_t D3DPT_TRIANGLEFAN = 6;
// The vertex format bits say which parts a vertex has; the parts lie in memory in a fixed order,
// position first.
constexpr int32_t D3DFVF_XYZ = 0x2;
// Stands for one unused 32-bit word between position and diffuse colour. Leaving the bit out would
// shift every later field by four bytes.
constexpr int32_t D3DFVF_RESERVED1 = 0x20;
constexpr int32_t D3DFVF_DIFFUSE = 0x40;
constexpr int32_t D3DFVF_SPECULAR = 0x80;
constexpr int32_t D3DFVF_TEX1 = 0x100;
constexpr int32_t D3DFVF_LVERTEX =
    D3DFVF_XYZ | D3DFVF_RESERVED1 | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
// The parts add up to 2 + 32 + 64 + 128 + 256 = 482, so changing any of those bits stops the build
// here.
static_assert(D3DFVF_LVERTEX == 482);

// The identifier of the software RGB rasteriser, the one device the platform lists.
inline constexpr const char* kRgbDeviceGuid = "IID_IDirect3DRGBDevice";

#undef DX7_STATE_CONSTANT
#undef DX7_STATE_NAME

}  // namespace dx7
