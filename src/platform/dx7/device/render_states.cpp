#include "platform/dx7/device/render_states.h"

#include <iterator>

namespace dx7::device {
namespace {

struct StateDefault {
  int32_t state;
  int32_t value;
};

constexpr int32_t kTrue = 1;
constexpr int32_t kFalse = 0;
constexpr int32_t kFloatOne = 0x3F800000;  // the bits of 1.0f

// Render states the device does not implement, with the value at which they change
// nothing. FILLMODE and LIGHTING are implemented but listed where they are checked.
constexpr StateDefault kRenderStateDefaults[] = {
    {2, 0},               // ANTIALIAS: none
    {4, kTrue},           // TEXTUREPERSPECTIVE
    {10, 0},              // LINEPATTERN
    {15, kFalse},         // ALPHATESTENABLE
    {16, kTrue},          // LASTPIXEL
    {19, 2},              // SRCBLEND: ONE
    {20, 1},              // DESTBLEND: ZERO
    {24, 0},              // ALPHAREF
    {25, D3DCMP_ALWAYS},  // ALPHAFUNC
    {26, kFalse},         // DITHERENABLE
    {27, kFalse},         // ALPHABLENDENABLE
    {28, kFalse},         // FOGENABLE
    {29, kFalse},         // SPECULARENABLE
    {33, kFalse},         // STIPPLEDALPHA
    {34, 0},              // FOGCOLOR
    {35, 0},              // FOGTABLEMODE: none
    {36, 0},              // FOGSTART: 0.0
    {37, kFloatOne},      // FOGEND: 1.0
    {38, kFloatOne},      // FOGDENSITY: 1.0
    {40, kFalse},         // EDGEANTIALIAS
    {47, 0},              // ZBIAS
    {48, kFalse},         // RANGEFOGENABLE
    {52, kFalse},         // STENCILENABLE
    {60, -1},             // TEXTUREFACTOR: opaque white
    {128, 0},
    {129, 0},
    {130, 0},
    {131, 0},
    {132, 0},
    {133, 0},
    {134, 0},
    {135, 0},       // WRAP0..7
    {136, kTrue},   // CLIPPING
    {138, kFalse},  // EXTENTS
    {139, 0},       // AMBIENT
    {140, 0},       // FOGVERTEXMODE: none
    {141, kTrue},   // COLORVERTEX
    {142, kTrue},   // LOCALVIEWER
    {143, kFalse},  // NORMALIZENORMALS
    {144, kFalse},  // COLORKEYBLENDENABLE
    {151, 0},       // VERTEXBLEND: disabled
    {152, 0},       // CLIPPLANEENABLE
};

bool IsDefault(const StateDefault* begin, const StateDefault* end, int32_t state, int32_t value) {
  for (const StateDefault* d = begin; d != end; ++d)
    if (d->state == state) return d->value == value;
  return false;
}

// Texture-stage state numbers.
constexpr int32_t kColorOp = 1, kColorArg1 = 2, kColorArg2 = 3;
constexpr int32_t kAlphaOp = 4, kAlphaArg1 = 5, kAlphaArg2 = 6;
constexpr int32_t kTexCoordIndex = 11;
constexpr int32_t kAddress = 12, kAddressU = 13, kAddressV = 14;
constexpr int32_t kBorderColor = 15, kMipFilter = 18, kMipMapLodBias = 19;
constexpr int32_t kMaxMipLevel = 20, kMaxAnisotropy = 21, kTextureTransformFlags = 24;

constexpr int32_t kOpDisable = 1, kOpSelectArg1 = 2, kOpModulate = 4;
constexpr int32_t kArgCurrent = 1, kArgTexture = 2;
constexpr int32_t kAddressWrap = 1;
constexpr int32_t kMipFilterNone = 1;

// Stage 0 modulates texture by diffuse and takes the texture's alpha; later stages are
// disabled and so have no visible defaults of their own but their coordinate index.
bool IsStageDefault(int32_t stage, int32_t state, int32_t value) {
  switch (state) {
    case kColorOp:
      return value == (stage == 0 ? kOpModulate : kOpDisable);
    case kAlphaOp:
      return value == (stage == 0 ? kOpSelectArg1 : kOpDisable);
    case kColorArg1:
    case kAlphaArg1:
      return value == kArgTexture;
    case kColorArg2:
    case kAlphaArg2:
      return value == kArgCurrent;
    case kTexCoordIndex:
      return value == stage;
    case kAddress:
    case kAddressU:
    case kAddressV:
      return value == kAddressWrap;
    case kBorderColor:
    case kMipMapLodBias:
    case kMaxMipLevel:
    case kTextureTransformFlags:
      return value == 0;
    case kMipFilter:
      return value == kMipFilterNone;
    case kMaxAnisotropy:
      return value == 1;
    case D3DTSS_MAGFILTER:
      return value == D3DTFG_POINT;
    case D3DTSS_MINFILTER:
      return value == D3DTFN_POINT;
    default:
      return false;
  }
}

Status Accept(bool accepted) { return accepted ? Status::Ok : Status::UnsupportedState; }

bool IsCompareFunction(int32_t value) { return value >= D3DCMP_NEVER && value <= D3DCMP_ALWAYS; }

}  // namespace

Status ApplyRenderState(DeviceStates& states, int32_t state, int32_t value) {
  switch (state) {
    case D3DRENDERSTATE_ZENABLE:
      if (value != D3DZB_TRUE && value != D3DZB_FALSE) return Status::UnsupportedState;
      states.z_enable = value == D3DZB_TRUE;
      return Status::Ok;
    case D3DRENDERSTATE_ZWRITEENABLE:
      states.z_write = value != 0;
      return Status::Ok;
    case D3DRENDERSTATE_ZFUNC:
      if (!IsCompareFunction(value)) return Status::UnsupportedState;
      states.z_function = value;
      return Status::Ok;
    case D3DRENDERSTATE_CULLMODE:
      if (value < D3DCULL_NONE || value > D3DCULL_CCW) return Status::UnsupportedState;
      states.cull_mode = value;
      return Status::Ok;
    case D3DRENDERSTATE_SHADEMODE:
      if (value != D3DSHADE_FLAT && value != D3DSHADE_GOURAUD) return Status::UnsupportedState;
      states.shade_mode = value;
      return Status::Ok;
    case D3DRENDERSTATE_FILLMODE:
      return Accept(value == D3DFILL_SOLID);
    case D3DRENDERSTATE_LIGHTING:
      // Only lit vertices are drawn, and lighting leaves their colours as they are:
      // either value draws the same, so both are accepted (TRUE is the default).
      return Status::Ok;
    case D3DRENDERSTATE_COLORKEYENABLE:
      states.color_key = value != 0;
      return Status::Ok;
    default:
      return Accept(IsDefault(std::begin(kRenderStateDefaults), std::end(kRenderStateDefaults),
                              state, value));
  }
}

Status ApplyTextureStageState(DeviceStates& states, int32_t stage, int32_t state, int32_t value) {
  if (stage < 0 || stage >= kTextureStages) return Status::InvalidParams;
  if (stage == 0 && state == D3DTSS_MAGFILTER) {
    if (value != D3DTFG_POINT && value != D3DTFG_LINEAR) return Status::UnsupportedState;
    states.mag_filter = value;
    return Status::Ok;
  }
  if (stage == 0 && state == D3DTSS_MINFILTER) {
    if (value != D3DTFN_POINT && value != D3DTFN_LINEAR) return Status::UnsupportedState;
    states.min_filter = value;
    return Status::Ok;
  }
  return Accept(IsStageDefault(stage, state, value));
}

}  // namespace dx7::device
