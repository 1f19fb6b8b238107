// Bilinear stretching into RGB 5-6-5, shared by the stretching Blt and by surfaces made
// from picture files. They sample as the window's frame scaler does, with sample centres
// aligned (platform/pixels/sample_map.h): a copy at the same size is exact and an
// enlargement never reads outside its source.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dx7/memory/surface_memory.h"
#include "platform/dx7/pixel_format.h"
#include "platform/dx7/pixel_view.h"
#include "platform/dx7/records.h"

namespace dx7::ddraw {

// A picture decoded to 8-bit RGB, rows top to bottom, no padding.
struct RgbPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<Rgb8> pixels;
};

// Scales the whole picture onto the whole of `dest`.
void StretchPicture(const RgbPicture& picture, const PixelView& dest);
// Scales `source_rect` of `source` onto `dest_rect` of `dest`; both rectangles lie inside
// their views, and the two views do not share memory.
void StretchBlt(const ConstPixelView& source, const RECT& source_rect, const PixelView& dest,
                const RECT& dest_rect);

// StretchBlt into a surface's memory that remembers its last copy: the same source pixels
// stretched to the same size again are copied from the remembered result, exactly what
// the stretch would give. A program that redraws one background every frame pays for the
// stretch once, and, where the destination still holds the result from an earlier copy,
// only rewrites the pixels that were written since.
class StretchCache {
 public:
  // The source may be of `dest` itself.
  void Blt(const ConstPixelView& source, const RECT& source_rect, memory::SurfaceMemory& dest,
           const RECT& dest_rect);

 private:
  bool Holds(const ConstPixelView& from, int32_t dest_width, int32_t dest_height) const;

  int32_t source_width_ = 0, source_height_ = 0;
  int32_t dest_width_ = 0, dest_height_ = 0;
  std::vector<uint16_t> source_;  // the source rectangle as it was, rows packed
  std::vector<uint16_t> result_;  // what the stretch made of it, rows packed
  uint64_t version_ = 0;          // counts the results made
};

}  // namespace dx7::ddraw
