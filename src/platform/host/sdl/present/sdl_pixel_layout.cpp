#include "platform/host/sdl/present/sdl_pixel_layout.h"

#include <bit>

namespace host {

namespace {

// A mask of contiguous bits as a channel's place; an empty or broken one as 0 bits.
ChannelPlace PlaceOf(Uint32 mask) {
  if (mask == 0) return {};
  const int shift = std::countr_zero(mask);
  const int bits = std::countr_one(mask >> shift);
  if ((mask >> shift) >> bits != 0) return {};
  return {shift, bits};
}

}  // namespace

std::optional<PixelLayout> LayoutOfSdlFormat(Uint32 format) {
  if (SDL_ISPIXELFORMAT_INDEXED(format) || SDL_ISPIXELFORMAT_FOURCC(format)) return std::nullopt;
  int bits_per_pixel = 0;
  Uint32 red = 0, green = 0, blue = 0, alpha = 0;
  if (SDL_PixelFormatEnumToMasks(format, &bits_per_pixel, &red, &green, &blue, &alpha) != SDL_TRUE)
    return std::nullopt;
  const PixelLayout layout{SDL_BYTESPERPIXEL(format), PlaceOf(red), PlaceOf(green), PlaceOf(blue)};
  if (!layout.Supported()) return std::nullopt;
  return layout;
}

}  // namespace host
