// Small JPEG files made on the spot with libjpeg's encoder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/dx7/pixel_format.h"

namespace ddraw_test {

// Quality 100 without chroma subsampling, so that flat colours survive within a few
// 8-bit units. A grey picture has one component, taken from the red channel.
std::vector<uint8_t> EncodeJpeg(int width, int height,
                                const std::function<dx7::Rgb8(int x, int y)>& pixel,
                                bool grey = false);
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

}  // namespace ddraw_test
