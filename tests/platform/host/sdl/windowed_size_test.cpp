#include "platform/host/sdl/windowed_size.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(WindowedSize, ThePicturesOwnSizeWhereItFitsElseTheLargestOfItsShapeThatDoes) {
  const struct {
    int usable_width;
    int usable_height;
    WindowSize expected;
  } cases[] = {
      // Room for the picture's own size, a panel taken off or not.
      {1280, 720, {800, 600}},
      {1920, 1050, {800, 600}},
      {800, 600, {800, 600}},
      // Too small: as large as the picture's shape fits, to the nearest pixel.
      {799, 600, {799, 599}},
      {640, 480, {640, 480}},
      {720, 480, {640, 480}},
      {1024, 576, {768, 576}},
      {640, 1000, {640, 480}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowedSize(c.usable_width, c.usable_height, 800, 600), c.expected)
        << c.usable_width << "x" << c.usable_height;
  }
}

}  // namespace
}  // namespace host
