// What FormMain carries inside itself: the pictures of its image controls and its icon.
#pragma once

#include <cstdint>
#include <span>

#include "platform/runtime/form.h"

// The design-time pictures of FormMain's image controls Image0..Image6: the six face
// pictures, then the background. Each is a complete baseline JPEG file. An index outside
// 0..6 names no control and gives an empty span.
std::span<const uint8_t> DesignTimePicture(int imageIndex);

// The window's 16-colour icon: a 32 x 32 image, then a 16 x 16 one.
const runtime::Icon& FormMainIcon();
