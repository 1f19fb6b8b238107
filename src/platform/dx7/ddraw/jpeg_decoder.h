// Reads a JPEG picture file into 8-bit RGB with libjpeg-turbo's defaults (accurate
// integer IDCT, smooth chroma upsampling). Every way a file can be wrong comes back as
// a named status: the decoder never exits, never follows a symbolic link in the file's
// own name, and refuses absurd dimensions from the header before it allocates pixels.
// Greyscale pictures are expanded to RGB; CMYK and 12-bit pictures are refused.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/dx7/ddraw/stretch.h"
#include "platform/dx7/status.h"

namespace dx7::ddraw {

// A picture file larger than this is refused unread: the largest picture allowed
// (kMaxSurfaceSide squared) fits well below it at any sane quality.
constexpr int64_t kMaxPictureFileBytes = 256 << 20;

Status DecodeJpegFile(const std::filesystem::path& path, RgbPicture& picture);
Status DecodeJpeg(std::span<const uint8_t> bytes, RgbPicture& picture);

}  // namespace dx7::ddraw
