#include "tools/record/png_writer.h"

#include <png.h>

#include <cstdint>
#include <vector>

#include "platform/dx7/pixel_format.h"

namespace record {

bool WritePng(const std::filesystem::path& path, const host::Frame& frame) {
  std::vector<uint8_t> rgb(static_cast<size_t>(frame.width) * frame.height * 3);
  uint8_t* out = rgb.data();
  for (int y = 0; y < frame.height; ++y) {
    const uint16_t* row = frame.pixels + y * frame.pitch;
    for (int x = 0; x < frame.width; ++x) {
      const dx7::Rgb8 c = dx7::Unpack565(row[x]);
      *out++ = c.r;
      *out++ = c.g;
      *out++ = c.b;
    }
  }

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGB;
  // A recording writes hundreds of frames: fast compression costs a little size and
  // saves most of the time.
  image.flags = PNG_IMAGE_FLAG_FAST;
  const bool written =
      png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return written;
}

}  // namespace record
