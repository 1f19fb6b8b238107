#include "platform/dx7/device/sample.h"

namespace dx7::device {
TextureView MakeTextureView(const PixelView& pixels, const std::optional<ColorKeyRange>& key) {
  TextureView view;
  view.texels = pixels.data;
  view.width = pixels.width;
  view.height = pixels.height;
  view.pitch = pixels.pitch;
  view.has_key = key.has_value();
  if (key) view.key = *key;
  return view;
}

}  // namespace dx7::device
