// How a screen's pixel holds its colour: 2 or 4 bytes, each channel's width and place.
// Every bit that no channel uses is set, so that an alpha channel shows opaque (padding
// ignores it either way).
#pragma once

#include <cstdint>

namespace host {

struct ChannelPlace {
  int shift = 0;
  int bits = 0;

  bool operator==(const ChannelPlace&) const = default;
};

struct PixelLayout {
  int bytes = 4;
  ChannelPlace red, green, blue;

  bool operator==(const PixelLayout&) const = default;

  // Whether the frame scaler writes it: 2 or 4 bytes, channels of 1 to 8 bits that lie
  // inside the pixel and do not overlap.
  bool Supported() const;
  // Every channel's bits at their place.
  uint32_t ChannelBits() const;
  // Black: no channel bit set, every other bit of the pixel set.
  uint32_t Black() const;
};

}  // namespace host
