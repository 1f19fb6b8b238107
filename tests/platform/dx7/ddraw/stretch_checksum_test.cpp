// The stretching copy at sizes the program never uses, held to exact digests of its
// pixels, as the frames are: enlarging, shrinking, the same size, odd sizes, one pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/dx7/ddraw/stretch.h"
#include "tools/headless_program/headless_program.h"

namespace {

using dx7::PixelView;

struct StretchCase {
  int32_t source_width, source_height, dest_width, dest_height;
  uint64_t blt, picture;  // digests of the 5-6-5 and of the 8-bit RGB source
};

// The fourth Frame field repeats width, so the rows must lie packed without padding. The Frame is
// given a pointer into pixels, which must stay alive for the call.
uint64_t Digest(const std::vector<uint16_t>& pixels, int32_t width, int32_t height) {
  return headless_program::FrameDigest(host::Frame{pixels.data(), width, height, width});
}

TEST(StretchChecksums, EverySizeMatchesTheCopyItReplaces) {
  const StretchCase cases[] = {
      {128, 128, 800, 600, 0x17d8a40b5029fc94, 0x2f64aee6ccb4f0bf},
      {96, 96, 512, 512, 0x936fd7b41602558b, 0x21bd5a2dbed9c22b},
      {37, 23, 101, 67, 0xe381e1429cc139a6, 0x4a5ab05c5284a1f8},
      {200, 150, 64, 48, 0x636fbbb44737b160, 0x46b0cd0d6cc8babc},
      {50, 40, 50, 40, 0xc3b75cf2ef6a4cef, 0xabedffdb0136eb3d},
      {1, 1, 9, 7, 0xd7155914f6d786a5, 0xca81e89db1da11ed},
      {17, 3, 5, 31, 0x4f6b58f4985a4e2f, 0xfe2ca97fdd777646},
  };
  for (const StretchCase& c : cases) {
    // Seeding per case, 37 by 23 giving 37023, makes each source independent of the other rows of
    // the table. The standard fixes mt19937's sequence, whereas a distribution's results could
    // differ between libraries and so change the digests.
    std::mt19937 random(c.source_width * 1000 + c.source_height);
    std::vector<uint16_t> source(static_cast<size_t>(c.source_width) * c.source_height);
    for (uint16_t& p : source) p = static_cast<uint16_t>(random());
    dx7::ddraw::RgbPicture picture{c.source_width, c.source_height, {}};
    // The XOR gives the picture other colours than the 5-6-5 source, so the two digests of a case
    // come from different pixels.
    for (uint16_t p : source) picture.pixels.push_back(dx7::Unpack565(p ^ 0x5A5A));
    // White replaces the first pixel, so the 1 by 1 case enlarges a purely white picture.
    picture.pixels[0] = dx7::Rgb8{255, 255, 255};

    std::vector<uint16_t> dest(static_cast<size_t>(c.dest_width) * c.dest_height);
    const PixelView to{dest.data(), c.dest_width, c.dest_height, c.dest_width};
    dx7::ddraw::StretchBlt(
        PixelView{source.data(), c.source_width, c.source_height, c.source_width},
        dx7::RECT{0, 0, c.source_width, c.source_height}, to,
        dx7::RECT{0, 0, c.dest_width, c.dest_height});
    const uint64_t blt = Digest(dest, c.dest_width, c.dest_height);
    // dest is reused, so the first digest must already be taken. A pixel this call failed to write
    // would keep its value from the copy and reach the second digest.
    dx7::ddraw::StretchPicture(picture, to);
    const uint64_t from_picture = Digest(dest, c.dest_width, c.dest_height);
    const std::string size = std::to_string(c.source_width) + "x" +
                             std::to_string(c.source_height) + " to " +
                             std::to_string(c.dest_width) + "x" + std::to_string(c.dest_height);
    EXPECT_EQ(blt, c.blt) << size << " copy 0x" << std::hex << blt;
    EXPECT_EQ(from_picture, c.picture) << size << " picture 0x" << std::hex << from_picture;
  }
}

}  // namespace
