// A tiled copy holds every texel where its layout says, and beside each one its right
// neighbour and the texel below, wrapping at the surface's edges, whatever the sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "platform/dx7/memory/tiled_copy.h"

namespace dx7::memory {
namespace {

TEST(TiledCopy, KeepsEveryTwoByTwoBlockTogetherAndWraps) {
  struct Size {
    int32_t width, height;
  };
  // Narrower, as wide as and wider than a tile, on each side and together.
  const Size sizes[] = {{2, 2}, {2, 64}, {64, 2}, {32, 32}, {64, 128}, {256, 64}, {8, 512}};
  for (const Size size : sizes) {
    std::vector<uint16_t> pixels(static_cast<size_t>(size.width) * size.height);
    std::mt19937 random(static_cast<uint32_t>(size.width * 1000 + size.height));
    for (uint16_t& p : pixels) p = static_cast<uint16_t>(random());
    const PixelView view{pixels.data(), size.width, size.height, size.width};
    auto at = [&](int32_t x, int32_t y) { return view.row(y % size.height)[x % size.width]; };

    TiledCopy copy;
    ASSERT_TRUE(copy.Build(view)) << size.width << " x " << size.height;
    const TiledLayout& layout = copy.layout();
    for (int32_t y = 0; y < size.height; ++y)
      for (int32_t x = 0; x < size.width; ++x) {
        const uint16_t* texel = layout.texels + copy.IndexOf(x, y);
        const uint16_t block[4] = {texel[0], texel[1], texel[layout.tile_pitch],
                                   texel[layout.tile_pitch + 1]};
        const uint16_t expected[4] = {at(x, y), at(x + 1, y), at(x, y + 1), at(x + 1, y + 1)};
        ASSERT_TRUE(std::equal(block, block + 4, expected))
            << size.width << " x " << size.height << " at " << x << ", " << y;
      }
  }
}

TEST(TiledCopy, RefusesSidesThatAreNotPowersOfTwo) {
  std::vector<uint16_t> pixels(48 * 64);
  TiledCopy copy;
  for (const auto& [width, height] : {std::pair{48, 64}, {64, 48}, {1, 64}, {64, 1}, {0, 0}})
    EXPECT_FALSE(copy.Build({pixels.data(), width, height, width})) << width << " x " << height;
}

}  // namespace
}  // namespace dx7::memory
