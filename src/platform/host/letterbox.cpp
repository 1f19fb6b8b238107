#include "platform/host/letterbox.h"

#include <cstdint>

namespace host {

namespace {

// numerator / denominator rounded to nearest; both positive. The products below stay
// far inside 64 bits for any screen size an int can hold.
int DivideRounded(int64_t numerator, int64_t denominator) {
  return static_cast<int>((2 * numerator + denominator) / (2 * denominator));
}

}  // namespace

PixelRect Letterbox(int output_width, int output_height, int picture_width, int picture_height) {
  if (output_width <= 0 || output_height <= 0 || picture_width <= 0 || picture_height <= 0)
    return {};
  PixelRect rect;
  // Cross-multiplied aspect comparison: exact, so a 4:3 output fills without a 1-pixel bar.
  const int64_t output_wide = int64_t{output_width} * picture_height;
  const int64_t picture_wide = int64_t{picture_width} * output_height;
  if (output_wide > picture_wide) {
    rect.height = output_height;
    rect.width = DivideRounded(int64_t{output_height} * picture_width, picture_height);
  } else {
    rect.width = output_width;
    rect.height = DivideRounded(int64_t{output_width} * picture_height, picture_width);
  }
  rect.x = (output_width - rect.width) / 2;
  rect.y = (output_height - rect.height) / 2;
  return rect;
}

}  // namespace host
