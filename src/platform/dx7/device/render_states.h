// The device's render and texture-stage states. The states the rasteriser implements
// keep their values here; every other state is accepted only at its default value, so
// that a request the device cannot honour fails instead of drawing something else.
#pragma once

#include <cstdint>

#include "platform/dx7/constants.h"
#include "platform/dx7/status.h"

namespace dx7::device {

struct DeviceStates {
  // The device is only made on a target with a depth buffer, so depth starts enabled.
  bool z_enable = true;
  bool z_write = true;
  int32_t z_function = D3DCMP_LESSEQUAL;
  int32_t cull_mode = D3DCULL_CCW;
  int32_t shade_mode = D3DSHADE_GOURAUD;
  bool color_key = false;
  int32_t mag_filter = D3DTFG_POINT;
  int32_t min_filter = D3DTFN_POINT;
};

// The platform's texture stages run 0..7; only stage 0 does anything here.
constexpr int32_t kTextureStages = 8;

Status ApplyRenderState(DeviceStates& states, int32_t state, int32_t value);
Status ApplyTextureStageState(DeviceStates& states, int32_t stage, int32_t state, int32_t value);

}  // namespace dx7::device
