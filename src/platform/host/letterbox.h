// Where a fixed-size picture goes on an output of another size: scaled as large as it
// fits with its aspect kept, centred, the rest left to black bars (letterbox above and
// below, pillarbox left and right). Pure, so it is tested without a window.
#pragma once

#include "platform/host/pixel_rect.h"

namespace host {

// Sizes are in output pixels (not window units, which differ on high-density screens).
// An empty output or picture gives an empty rectangle.
PixelRect Letterbox(int output_width, int output_height, int picture_width, int picture_height);

}  // namespace host
