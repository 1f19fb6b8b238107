#include "tools/record/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <vector>

#include "platform/dx7/pixel_format.h"
#include "platform/host/system/new_file.h"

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

// What libpng hands its callbacks: the file, and libpng's own words for a failure of
// its own (a write failure is the file's, and the file keeps the system's words). The
// words are copied: libpng may format them in a buffer that the longjmp leaves. An
// exception must not pass through libpng's C frames: it waits here until libpng is out
// of the way.
struct Destination {
  explicit Destination(host::NewFile& to) : file(&to) {}
  host::NewFile* file;
  char encoder_error[160] = {};
  std::exception_ptr thrown;
};

Destination& DestinationOf(png_structp png) {
  return *static_cast<Destination*>(png_get_io_ptr(png));
}

[[noreturn]] void Fail(png_structp png, png_const_charp message) {
  Destination& destination = *static_cast<Destination*>(png_get_error_ptr(png));
  std::snprintf(destination.encoder_error, sizeof destination.encoder_error, "%s", message);
  png_longjmp(png, 1);
}
void Ignore(png_structp, png_const_charp) {}

void WriteBytes(png_structp png, png_bytep bytes, size_t length) {
  Destination& destination = DestinationOf(png);
  try {
    destination.file->Write({bytes, length});
  } catch (...) {
    destination.thrown = std::current_exception();
  }
  if (!destination.file->ok() || destination.thrown) png_error(png, "write failed");
}
// The whole file is flushed once, by its commit.
void FlushNothing(png_structp) {}

// Everything with a destructor lives in the caller: libpng reports errors by longjmp,
// which would skip them.
bool Encode(Destination& destination, int width, int height, const RgbRow& row, uint8_t* rgb_row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &destination, Fail, Ignore);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &destination, WriteBytes, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // A recording writes hundreds of frames: fast compression saves most of the time.
  // On the demo's frames, run-length matching after the horizontal difference is both
  // faster and smaller than the general search.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_compression_level(png, 1);
  png_set_compression_strategy(png, Z_RLE);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    row(y, rgb_row);
    png_write_row(png, rgb_row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string WritePng(const std::filesystem::path& path, int width, int height, const RgbRow& row) {
  // One row at a time: the picture is never held twice.
  std::vector<uint8_t> rgb_row(static_cast<size_t>(width) * 3);
  host::NewFile file(path);
  Destination destination(file);
  const bool encoded = file.ok() && Encode(destination, width, height, row, rgb_row.data());
  if (destination.thrown) std::rethrow_exception(destination.thrown);
  if (!file.ok()) return file.error();
  // libpng gives no words when it cannot even allocate its own state.
  if (!encoded)
    return destination.encoder_error[0] != '\0' ? destination.encoder_error : "Out of memory";
  return file.CommitAndKeep();
}

std::string WritePng(const std::filesystem::path& path, const host::Frame& frame) {
  return WritePng(path, frame.width, frame.height, [&](int y, uint8_t* rgb) {
    WidenRow(frame.pixels + y * frame.pitch, frame.width, rgb);
  });
}

}  // namespace record
