#include "tools/record/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <system_error>
#include <vector>

#include "platform/dx7/pixel_format.h"

namespace record {

namespace {

void WidenRow(const uint16_t* row, int width, uint8_t* rgb) {
  for (int x = 0; x < width; ++x) {
    const dx7::Rgb8 c = dx7::Unpack565(row[x]);
    *rgb++ = c.r;
    *rgb++ = c.g;
    *rgb++ = c.b;
  }
}

// The recorder names the file that failed; libpng's own words would only repeat it.
[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Ignore(png_structp, png_const_charp) {}

// Everything with a destructor lives in the caller: libpng reports errors by longjmp,
// which would skip them.
bool Encode(std::FILE* file, const host::Frame& frame, uint8_t* rgbRow) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Ignore);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width),
               static_cast<png_uint_32>(frame.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // A recording writes hundreds of frames: fast compression saves most of the time.
  // On the demo's frames, run-length matching after the horizontal difference is both
  // faster and smaller than the general search.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_compression_level(png, 1);
  png_set_compression_strategy(png, Z_RLE);
  png_write_info(png, info);
  for (int y = 0; y < frame.height; ++y) {
    WidenRow(frame.pixels + y * frame.pitch, frame.width, rgbRow);
    png_write_row(png, rgbRow);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::filesystem::path& path, const host::Frame& frame) {
  // One widened row at a time: the frame is never held twice.
  std::vector<uint8_t> rgbRow(static_cast<size_t>(frame.width) * 3);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool encoded = Encode(file, frame, rgbRow.data());
  const bool written = std::fclose(file) == 0 && encoded;
  std::error_code ignored;
  if (!written) std::filesystem::remove(path, ignored);  // no half picture left behind
  return written;
}

}  // namespace record
