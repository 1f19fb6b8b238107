// Which of SDL's pixel formats the frame scaler writes, and as what layout; and the
// layout's black, which sets every bit no channel uses (an alpha channel shows opaque).
#include "platform/host/sdl/present/sdl_pixel_layout.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(SdlPixelLayout, TakesPackedFormatsOfUpTo8BitsAChannel) {
  const struct {
    Uint32 format;
    PixelLayout layout;
    uint32_t black;
  } cases[] = {
      {SDL_PIXELFORMAT_RGB888, {4, {16, 8}, {8, 8}, {0, 8}}, 0xFF000000},
      {SDL_PIXELFORMAT_BGR888, {4, {0, 8}, {8, 8}, {16, 8}}, 0xFF000000},
      {SDL_PIXELFORMAT_ARGB8888, {4, {16, 8}, {8, 8}, {0, 8}}, 0xFF000000},
      {SDL_PIXELFORMAT_RGBA8888, {4, {24, 8}, {16, 8}, {8, 8}}, 0x000000FF},
      {SDL_PIXELFORMAT_RGB565, {2, {11, 5}, {5, 6}, {0, 5}}, 0x0000},
      {SDL_PIXELFORMAT_BGR565, {2, {0, 5}, {5, 6}, {11, 5}}, 0x0000},
      {SDL_PIXELFORMAT_RGB555, {2, {10, 5}, {5, 5}, {0, 5}}, 0x8000},
  };
  for (const auto& c : cases) {
    const std::optional<PixelLayout> layout = LayoutOfSdlFormat(c.format);
    ASSERT_TRUE(layout) << SDL_GetPixelFormatName(c.format);
    EXPECT_EQ(*layout, c.layout) << SDL_GetPixelFormatName(c.format);
    EXPECT_EQ(layout->Black(), c.black) << SDL_GetPixelFormatName(c.format);
  }
}

TEST(SdlPixelLayout, RefusesWhatTheScalerDoesNotWrite) {
  for (const Uint32 format :
       {SDL_PIXELFORMAT_UNKNOWN, SDL_PIXELFORMAT_INDEX8, SDL_PIXELFORMAT_RGB332,
        SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_ARGB2101010, SDL_PIXELFORMAT_YV12}) {
    EXPECT_FALSE(LayoutOfSdlFormat(format)) << SDL_GetPixelFormatName(format);
  }
}

}  // namespace
}  // namespace host
