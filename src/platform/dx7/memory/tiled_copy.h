// A copy of a surface's pixels in square tiles, for a sampler that walks across them in
// any direction. A face seen at a slant steps through the rows of its texture as fast as
// along them, and row after row lands on a line of the cache of its own; within a tile
// the texels a few pixels need share a few lines. Each tile also keeps the next column
// and the next row beside it, wrapping at the edges, so that every 2 x 2 block of
// texels lies inside one tile: the right neighbour of a texel is the next one in memory
// and the one below is a tile row further.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/dx7/memory/tiled_layout.h"
#include "platform/dx7/pixel_view.h"

namespace dx7::memory {

// Asks for all of a tiled copy's texels to be brought into the cache, in one sweep of
// its memory, before they are sampled; returns before they are there. The sweep asks
// once for each line of the cache, which holds this many texels.
constexpr size_t kTexelsPerCacheLine = 64 / sizeof(uint16_t);
void FetchIntoCache(const TiledLayout& layout);

class TiledCopy {
 public:
  // Widest and tallest tile; a smaller surface is one tile across or down.
  static constexpr int32_t kTileShift = 5;

  // Copies `pixels`, whose sides must be powers of two of at least 2; false, and no
  // copy, for any other size.
  bool Build(const ConstPixelView& pixels);
  const TiledLayout& layout() const { return layout_; }

  size_t IndexOf(int32_t x, int32_t y) const {
    const TiledLayout& l = layout_;
    const size_t tile = (static_cast<size_t>(y >> l.shift_y) << l.tiles_across_shift) +
                        static_cast<size_t>(x >> l.shift_x);
    return tile * static_cast<size_t>(l.tile_size) +
           static_cast<size_t>((y & ((1 << l.shift_y) - 1)) * l.tile_pitch +
                               (x & ((1 << l.shift_x) - 1)));
  }

 private:
  TiledLayout layout_;
  std::vector<uint16_t> texels_;
};

}  // namespace dx7::memory
