#include "platform/dx7/device/sample.h"

namespace dx7::device {
namespace {

int32_t PowerOfTwoMask(int32_t size) { return (size & (size - 1)) == 0 ? size - 1 : 0; }

}  // namespace

TextureView MakeTextureView(const PixelView& pixels, const std::optional<ColorKeyRange>& key) {
  TextureView view;
  view.texels = pixels.data;
  view.width = pixels.width;
  view.height = pixels.height;
  view.pitch = pixels.pitch;
  view.mask_x = PowerOfTwoMask(pixels.width);
  view.mask_y = PowerOfTwoMask(pixels.height);
  view.has_key = key.has_value();
  if (key) view.key = *key;
  return view;
}

}  // namespace dx7::device
