/*
 * Builds the view through which the samplers read a texture, with wrap masks for power-of-two
 * sizes, and wraps texel indices by division for other sizes.
 */
#include "platform/dx7/device/sample.h"

namespace dx7::device {
namespace {

int32_t PowerOfTwoMask(int32_t size) { return size > 1 && (size & (size - 1)) == 0 ? size - 1 : 0; }

}  // namespace

int32_t WrapTexelSlowly(int64_t index, int32_t size) {
  const auto wrapped = static_cast<int32_t>(index % size);
  // The remainder takes the sign of index: with size 3, index -1 gives -1, which becomes 2.
  return wrapped < 0 ? wrapped + size : wrapped;
}

TextureView MakeTextureView(const ConstPixelView& pixels, const std::optional<ColorKeyRange>& key) {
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
