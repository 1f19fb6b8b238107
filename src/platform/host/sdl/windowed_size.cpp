#include "platform/host/sdl/windowed_size.h"

#include "platform/host/letterbox.h"

namespace host {

WindowSize WindowedSize(int usable_width, int usable_height, int picture_width,
                        int picture_height) {
  if (picture_width <= usable_width && picture_height <= usable_height)
    return {picture_width, picture_height};
  // The picture letterboxed on the usable area is as large as its shape allows there.
  const PixelRect fitted = Letterbox(usable_width, usable_height, picture_width, picture_height);
  return {fitted.width, fitted.height};
}

}  // namespace host
