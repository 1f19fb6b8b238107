// The stretch as the platform defines it, in doubles: each destination pixel samples
// the source at (x + 0.5) * source_width/dest_width - 0.5 (and likewise in y), clamped to the
// source's edge pixels, filters bilinearly and narrows the unrounded value to 5-6-5.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dx7/pixel_format.h"
#include "platform/dx7/pixel_view.h"

namespace ddraw_test {

using SourcePixel = std::function<dx7::Rgb8(int32_t x, int32_t y)>;

std::vector<uint16_t> ReferenceStretch(const SourcePixel& source, int32_t source_width,
                                       int32_t source_height, int32_t dest_width,
                                       int32_t dest_height);

// Empty when every pixel of `actual`, as large as the stretch made, is within
// `steps` 5-6-5 steps of `expected` in each channel; otherwise how many are not, the
// first of them and the largest difference.
std::string CompareWithin(const dx7::ConstPixelView& actual, const std::vector<uint16_t>& expected,
                          int steps);

}  // namespace ddraw_test
