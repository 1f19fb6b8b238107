/*
 * Encodes a picture given as a function of x and y into JPEG bytes in memory, and writes bytes to
 * disk. The encoder asks for each pixel once, row by row from the top, and hands each finished row
 * to libjpeg. No file is touched until the caller passes the bytes on, so tests can also use them
 * directly.
 */
#include "tests/platform/dx7/ddraw/test_jpeg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <jpeglib.h>

namespace ddraw_test {

std::vector<uint8_t> EncodeJpeg(int width, int height,
                                const std::function<dx7::Rgb8(int x, int y)>& pixel, bool grey) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  const int components = grey ? 1 : 3;
  info.input_components = components;
  info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  for (int c = 0; c < components; ++c) {
    // This must follow jpeg_set_defaults, which would otherwise overwrite it with halved chroma
    // for colour pictures.
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * components);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const dx7::Rgb8 p = pixel(x, y);
      const uint8_t channels[3] = {p.r, p.g, p.b};
      std::copy_n(channels, components, row.begin() + x * components);
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> bytes(buffer, buffer + size);
  // jpeg_mem_dest allocates the buffer with malloc and leaves it to the caller, so it is freed
  // once copied.
  std::free(buffer);
  return bytes;
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace ddraw_test
