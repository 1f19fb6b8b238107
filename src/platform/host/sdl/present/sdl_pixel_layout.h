// An SDL pixel format as the frame scaler's layout, where the scaler writes it.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/host/sdl/present/scaling/pixel_layout.h"

namespace host {

std::optional<PixelLayout> LayoutOfSdlFormat(Uint32 format);

}  // namespace host
