// The software RGB device, made by Direct3D7::CreateDevice on a render target that has
// a depth buffer attached.
#pragma once

#include <memory>

#include "platform/dx7/software_surface.h"

namespace dx7 {

Status CreateRgbDevice(const std::shared_ptr<SoftwareSurface>& renderTarget,
                       std::shared_ptr<Direct3DDevice7>& device);

}  // namespace dx7
