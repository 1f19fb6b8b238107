// The software device as the program sets it up, for the tests and the benchmarks
// alike: its camera, eye (0, 0, -30) looking at the origin, near 1, far 100, a quarter
// turn of view, and the states its frame draws in, which run the vector kernel.
#pragma once

#include <memory>
#include <utility>

#include "platform/dx7/constants.h"
#include "platform/dx7/device/create_device.h"
#include "platform/dx7/device/rgb_device.h"
#include "platform/dx7/math/matrix_math.h"

namespace dx7::testing {

inline Status SetProgramCamera(Direct3DDevice7& device) {
  D3DMATRIX view, projection;
  math::ViewMatrix(view, {0, 0, -30}, {0, 0, 0}, {0, 1, 0}, 0.0f);
  math::ProjectionMatrix(projection, 1.0f, 100.0f, 1.5707964f);
  if (const Status status = device.SetTransform(D3DTRANSFORMSTATE_VIEW, view); Failed(status))
    return status;
  return device.SetTransform(D3DTRANSFORMSTATE_PROJECTION, projection);
}

// Lighting off, the depth test on, bilinear filtering both ways, no colour key.
inline Status SetProgramStates(Direct3DDevice7& device) {
  for (const auto& [state, value] :
       {std::pair{D3DRENDERSTATE_LIGHTING, 0}, std::pair{D3DRENDERSTATE_ZENABLE, D3DZB_TRUE},
        std::pair{D3DRENDERSTATE_COLORKEYENABLE, 0}})
    if (const Status status = device.SetRenderState(state, value); Failed(status)) return status;
  if (const Status status = device.SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
      Failed(status))
    return status;
  return device.SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
}

// A device on `target`, which has its depth buffer attached, looking through the
// program's camera; its states are the device's defaults.
inline Status CreateProgramDevice(const std::shared_ptr<SoftwareSurface>& target,
                                  std::shared_ptr<device::RgbDevice>& device) {
  std::shared_ptr<Direct3DDevice7> made;
  if (const Status status = CreateRgbDevice(target, made); Failed(status)) return status;
  device = std::static_pointer_cast<device::RgbDevice>(made);
  return SetProgramCamera(*device);
}

}  // namespace dx7::testing
