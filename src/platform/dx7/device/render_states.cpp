/*
 * Decides which state changes the device takes. A state the rasteriser reads is range-checked and
 * stored in DeviceStates, where the next draw picks it up; any other is compared with its default
 * and nothing is stored, since the default is already how the device draws. Render states find
 * their defaults in a table, texture stage states in a switch, because some of those depend on the
 * stage. A refused value leaves DeviceStates as it was.
 */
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
// Float states take the bits of the float.
constexpr int32_t kFloatZero = 0;
constexpr int32_t kFloatOne = 0x3F800000;
constexpr int32_t kOpaqueWhite = -1;  // 0xFFFFFFFF, as 0xAARRGGBB

// Render states the device does not implement, with the value at which they change
// nothing. FILLMODE and LIGHTING are implemented but listed where they are checked.
constexpr StateDefault kRenderStateDefaults[] = {
    {D3DRENDERSTATE_ANTIALIAS, D3DANTIALIAS_NONE},
    {D3DRENDERSTATE_TEXTUREPERSPECTIVE, kTrue},
    {D3DRENDERSTATE_LINEPATTERN, 0},
    {D3DRENDERSTATE_ALPHATESTENABLE, kFalse},
    {D3DRENDERSTATE_LASTPIXEL, kTrue},
    {D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE},
    {D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO},
    {D3DRENDERSTATE_ALPHAREF, 0},
    {D3DRENDERSTATE_ALPHAFUNC, D3DCMP_ALWAYS},
    {D3DRENDERSTATE_DITHERENABLE, kFalse},
    {D3DRENDERSTATE_ALPHABLENDENABLE, kFalse},
    {D3DRENDERSTATE_FOGENABLE, kFalse},
    {D3DRENDERSTATE_SPECULARENABLE, kFalse},
    {D3DRENDERSTATE_STIPPLEDALPHA, kFalse},
    {D3DRENDERSTATE_FOGCOLOR, 0},
    {D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_NONE},
    {D3DRENDERSTATE_FOGSTART, kFloatZero},
    {D3DRENDERSTATE_FOGEND, kFloatOne},
    {D3DRENDERSTATE_FOGDENSITY, kFloatOne},
    {D3DRENDERSTATE_EDGEANTIALIAS, kFalse},
    {D3DRENDERSTATE_ZBIAS, 0},
    {D3DRENDERSTATE_RANGEFOGENABLE, kFalse},
    {D3DRENDERSTATE_STENCILENABLE, kFalse},
    {D3DRENDERSTATE_TEXTUREFACTOR, kOpaqueWhite},
    {D3DRENDERSTATE_WRAP0, 0},
    {D3DRENDERSTATE_WRAP1, 0},
    {D3DRENDERSTATE_WRAP2, 0},
    {D3DRENDERSTATE_WRAP3, 0},
    {D3DRENDERSTATE_WRAP4, 0},
    {D3DRENDERSTATE_WRAP5, 0},
    {D3DRENDERSTATE_WRAP6, 0},
    {D3DRENDERSTATE_WRAP7, 0},
    {D3DRENDERSTATE_CLIPPING, kTrue},
    {D3DRENDERSTATE_EXTENTS, kFalse},
    {D3DRENDERSTATE_AMBIENT, 0},
    {D3DRENDERSTATE_FOGVERTEXMODE, D3DFOG_NONE},
    {D3DRENDERSTATE_COLORVERTEX, kTrue},
    {D3DRENDERSTATE_LOCALVIEWER, kTrue},
    {D3DRENDERSTATE_NORMALIZENORMALS, kFalse},
    {D3DRENDERSTATE_COLORKEYBLENDENABLE, kFalse},
    {D3DRENDERSTATE_VERTEXBLEND, D3DVBLEND_DISABLE},
    {D3DRENDERSTATE_CLIPPLANEENABLE, 0},
};

// A state without a row in the table is refused whatever its value, so unknown state numbers fail
// too. Values are compared as integers, float states included: -0.0f has other bits than
// kFloatZero and does not match it.
bool IsDefault(const StateDefault* begin, const StateDefault* end, int32_t state, int32_t value) {
  for (const StateDefault* d = begin; d != end; ++d)
    if (d->state == state) return d->value == value;
  return false;
}

// Stage 0 modulates texture by diffuse and takes the texture's alpha; later stages are
// disabled and so have no visible defaults of their own but their coordinate index.
bool IsStageDefault(int32_t stage, int32_t state, int32_t value) {
  switch (state) {
    case D3DTSS_COLOROP:
      return value == (stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE);
    case D3DTSS_ALPHAOP:
      return value == (stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE);
    case D3DTSS_COLORARG1:
    case D3DTSS_ALPHAARG1:
      return value == D3DTA_TEXTURE;
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG2:
      return value == D3DTA_CURRENT;
    // Each stage defaults to the coordinate set of its own number: stage 2 accepts only 2.
    case D3DTSS_TEXCOORDINDEX:
      return value == stage;
    case D3DTSS_ADDRESS:
    case D3DTSS_ADDRESSU:
    case D3DTSS_ADDRESSV:
      return value == D3DTADDRESS_WRAP;
    case D3DTSS_BORDERCOLOR:
    case D3DTSS_MIPMAPLODBIAS:
    case D3DTSS_MAXMIPLEVEL:
    case D3DTSS_TEXTURETRANSFORMFLAGS:
      return value == 0;
    case D3DTSS_MIPFILTER:
      return value == D3DTFP_NONE;
    case D3DTSS_MAXANISOTROPY:
      return value == 1;
    // Stage 0 never gets here with either filter state; ApplyTextureStageState handles those
    // first. For stages 1 to 7 point sampling is the one value accepted.
    case D3DTSS_MAGFILTER:
      return value == D3DTFG_POINT;
    case D3DTSS_MINFILTER:
      return value == D3DTFN_POINT;
    default:
      return false;
  }
}

Status Accept(bool accepted) { return accepted ? Status::Ok : Status::UnsupportedState; }

// Relies on the comparison constants being consecutive from NEVER to ALWAYS.
bool IsCompareFunction(int32_t value) { return value >= D3DCMP_NEVER && value <= D3DCMP_ALWAYS; }

}  // namespace

Status ApplyRenderState(DeviceStates& states, int32_t state, int32_t value) {
  switch (state) {
    case D3DRENDERSTATE_ZENABLE:
      // Just the two plain modes pass; a w-buffer request is refused, not treated as true.
      if (value != D3DZB_TRUE && value != D3DZB_FALSE) return Status::UnsupportedState;
      states.z_enable = value == D3DZB_TRUE;
      return Status::Ok;
    case D3DRENDERSTATE_ZWRITEENABLE:
      // Unlike ZENABLE, any nonzero value counts as true.
      states.z_write = value != 0;
      return Status::Ok;
    case D3DRENDERSTATE_ZFUNC:
      if (!IsCompareFunction(value)) return Status::UnsupportedState;
      // LESSEQUAL with depth writes on gets a depth mode of its own in RgbDevice::PrepareDraw; the
      // other functions share the general one.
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
      // Solid is the only fill there is, so there is nothing to store.
      return Accept(value == D3DFILL_SOLID);
    case D3DRENDERSTATE_LIGHTING:
      // Only lit vertices are drawn, and lighting leaves their colours as they are:
      // either value draws the same, so both are accepted (TRUE is the default).
      return Status::Ok;
    case D3DRENDERSTATE_COLORKEYENABLE:
      // This alone keys nothing out: PrepareDraw also wants a texture bound that has a key.
      states.color_key = value != 0;
      return Status::Ok;
    default:
      return Accept(IsDefault(std::begin(kRenderStateDefaults), std::end(kRenderStateDefaults),
                              state, value));
  }
}

Status ApplyTextureStageState(DeviceStates& states, int32_t stage, int32_t state, int32_t value) {
  // Must come before the default check, which would otherwise accept stage 9 with coordinate index
  // 9.
  if (stage < 0 || stage >= kTextureStages) return Status::InvalidParams;
  if (stage == 0 && state == D3DTSS_MAGFILTER) {
    if (value != D3DTFG_POINT && value != D3DTFG_LINEAR) return Status::UnsupportedState;
    states.mag_filter = value;
    return Status::Ok;
  }
  if (stage == 0 && state == D3DTSS_MINFILTER) {
    if (value != D3DTFN_POINT && value != D3DTFN_LINEAR) return Status::UnsupportedState;
    // RgbDevice::DrawScreenTriangle picks one of the two filters per triangle and compares it with
    // D3DTFG_LINEAR, which works for this one because D3DTFN_LINEAR has the same value.
    states.min_filter = value;
    return Status::Ok;
  }
  return Accept(IsStageDefault(stage, state, value));
}

}  // namespace dx7::device
