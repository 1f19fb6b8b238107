// The software Direct3D7: one device, the RGB rasteriser, and the depth formats it
// lists for it.
#pragma once

#include <memory>
#include <string>

#include "platform/dx7/objects.h"

namespace dx7::ddraw {

class Direct3D final : public Direct3D7 {
 public:
  Status GetDevicesEnum(std::shared_ptr<Direct3DEnumDevices>& devices) override;
  // Z-only 16, 24 and 32 bits, then 24-bit z with 8-bit stencil, in that order. Only the
  // first can be created: the software device keeps 16-bit depth.
  Status GetEnumZBufferFormats(const std::string& deviceGuid,
                               std::shared_ptr<Direct3DEnumPixelFormats>& formats) override;
  // The render target must be a 3D-device surface of this platform with a depth buffer
  // attached.
  Status CreateDevice(const std::string& deviceGuid, const SurfacePtr& renderTarget,
                      std::shared_ptr<Direct3DDevice7>& device) override;
};

}  // namespace dx7::ddraw
