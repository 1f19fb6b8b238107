/*
 * Build works out the tile geometry from the surface's size, then fills tile after tile at the
 * places IndexOf derives from that same geometry. FetchIntoCache walks the finished texels front
 * to back, and does nothing for a layout that was never built.
 */
#include "platform/dx7/memory/tiled_copy.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace dx7::memory {
namespace {

bool IsTileable(int32_t size) {
  // The first test keeps negative sizes away from the unsigned cast.
  return size > 1 && std::has_single_bit(static_cast<uint32_t>(size));
}

int32_t Log2(int32_t size) { return std::bit_width(static_cast<uint32_t>(size)) - 1; }

}  // namespace

void FetchIntoCache(const TiledLayout& layout) {
  for (size_t i = 0; i < layout.texel_count; i += kTexelsPerCacheLine)
    __builtin_prefetch(layout.texels + i);
}

bool TiledCopy::Build(const ConstPixelView& pixels) {
  if (!IsTileable(pixels.width) || !IsTileable(pixels.height)) return false;
  TiledLayout& l = layout_;
  // A 256 x 16 surface gets shifts 5 and 4, so 8 tiles of 33 x 17 = 561 texels, 4488 in all.
  l.shift_x = std::min(Log2(pixels.width), kTileShift);
  l.shift_y = std::min(Log2(pixels.height), kTileShift);
  l.tiles_across_shift = Log2(pixels.width) - l.shift_x;
  const int32_t tile_width = 1 << l.shift_x, tile_height = 1 << l.shift_y;
  l.tile_pitch = tile_width + 1;
  l.tile_size = l.tile_pitch * (tile_height + 1);
  const size_t tiles = (static_cast<size_t>(pixels.width) >> l.shift_x) *
                       (static_cast<size_t>(pixels.height) >> l.shift_y);
  l.texel_count = tiles * static_cast<size_t>(l.tile_size);
  texels_.resize(l.texel_count);
  // Taken after the resize, which may move the texels.
  l.texels = texels_.data();

  // Each tile row: tile_width texels from the source row, then the one after them.
  for (int32_t tile_y = 0; tile_y < pixels.height; tile_y += tile_height)
    for (int32_t tile_x = 0; tile_x < pixels.width; tile_x += tile_width) {
      uint16_t* out = texels_.data() + IndexOf(tile_x, tile_y);
      for (int32_t y = 0; y <= tile_height; ++y, out += l.tile_pitch) {
        // The sides are powers of two, so the mask turns the row below the last one into row 0.
        const uint16_t* row = pixels.row((tile_y + y) & (pixels.height - 1));
        std::memcpy(out, row + tile_x, sizeof(uint16_t) * static_cast<size_t>(tile_width));
        out[tile_width] = row[(tile_x + tile_width) & (pixels.width - 1)];
      }
    }
  return true;
}

}  // namespace dx7::memory
