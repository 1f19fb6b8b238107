/*
 * Checks whether a pixel layout can be written, and derives its channel mask and its black from
 * the channels' places.
 */
#include "platform/host/sdl/present/scaling/pixel_layout.h"

#include <initializer_list>

namespace host {

namespace {

uint32_t Mask(const ChannelPlace& place) {
  return ((uint32_t{1} << place.bits) - 1) << place.shift;
}

}  // namespace

bool PixelLayout::Supported() const {
  if (bytes != 2 && bytes != 4) return false;
  uint32_t used = 0;
  for (const ChannelPlace& channel : {red, green, blue}) {
    if (channel.bits < 1 || channel.bits > 8 || channel.shift < 0 ||
        channel.shift + channel.bits > 8 * bytes) {
      return false;
    }
    // Masks are built after the range check above, which keeps their shifts below 32.
    if ((used & Mask(channel)) != 0) return false;
    used |= Mask(channel);
  }
  return true;
}

uint32_t PixelLayout::ChannelBits() const { return Mask(red) | Mask(green) | Mask(blue); }

uint32_t PixelLayout::Black() const {
  // Shifting a 32-bit one by 32 is undefined, hence the separate case for 4 bytes. With 8-bit
  // channels at 16, 8 and 0, black is 0xFF000000.
  const uint32_t pixel_bits = bytes == 4 ? 0xFFFFFFFFu : (uint32_t{1} << (8 * bytes)) - 1;
  return pixel_bits & ~ChannelBits();
}

}  // namespace host
