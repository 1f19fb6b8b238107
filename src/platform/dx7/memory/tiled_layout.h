// Where a tiled copy (tiled_copy.h) keeps texel (x, y): at
//   ((y >> shift_y << tiles_across_shift) + (x >> shift_x)) x tile_size
//     + (y & (2^shift_y - 1)) x tile_pitch + (x & (2^shift_x - 1)),
// its right neighbour one further and the texel below it tile_pitch further. A plain
// record, so that the vector kernels may take it without any shared inline code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dx7::memory {

struct TiledLayout {
  const uint16_t* texels = nullptr;
  int32_t shift_x = 0, shift_y = 0, tiles_across_shift = 0;
  int32_t tile_pitch = 0, tile_size = 0;
  size_t texel_count = 0;  // all the tiles'
};

}  // namespace dx7::memory
