// The window's icon as Windows keeps an icon in a program's resources: an .ico file
// with each image as a 32-bit bitmap, its alpha the mask.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/host/host.h"

namespace icon {

// Images of up to 256 x 256.
std::vector<uint8_t> IcoFile(std::span<const host::IconPixels> images);

}  // namespace icon
