// A block of 16-bit pixels in memory: RGB 5-6-5 colour, or 16-bit depth. `pitch` counts
// pixels. A PixelView may be written through, a ConstPixelView only read; every
// PixelView converts to the other, so whatever reads takes either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace dx7 {

template <typename Pixel>
struct BasicPixelView {
  Pixel* data = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  std::ptrdiff_t pitch = 0;

  Pixel* row(int32_t y) const { return data + y * pitch; }

  operator BasicPixelView<const Pixel>() const
    requires(!std::is_const_v<Pixel>)
  {
    return {data, width, height, pitch};
  }
};

using PixelView = BasicPixelView<uint16_t>;
using ConstPixelView = BasicPixelView<const uint16_t>;

}  // namespace dx7
