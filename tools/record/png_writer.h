// Pictures as PNG files of 8-bit RGB. The file appears under its name only once whole
// (host::NewFile).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/host/host.h"

namespace record {

// Fills row `y` of the picture: its width * 3 bytes, red, green, blue for each pixel.
using RgbRow = std::function<void(int y, uint8_t* rgb)>;

// Why the file could not be written ("No space left on device"), or empty.
[[nodiscard]] std::string WritePng(const std::filesystem::path& path, int width, int height,
                                   const RgbRow& row);

// One presented frame, each 5-6-5 channel widened by bit replication, so a frame read
// back narrows to exactly the pixels that were shown.
[[nodiscard]] std::string WritePng(const std::filesystem::path& path, const host::Frame& frame);

}  // namespace record
