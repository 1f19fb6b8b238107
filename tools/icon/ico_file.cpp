#include "tools/icon/ico_file.h"

namespace icon {

namespace {

constexpr size_t kFileHeaderBytes = 6;
constexpr size_t kEntryBytes = 16;
constexpr size_t kBitmapHeaderBytes = 40;

void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// The AND mask's rows are whole 32-bit words, one bit a pixel.
size_t MaskRowBytes(int width) { return static_cast<size_t>((width + 31) / 32) * 4; }

size_t ImageBytes(const host::IconPixels& image) {
  return kBitmapHeaderBytes + static_cast<size_t>(image.width) * image.height * 4 +
         MaskRowBytes(image.width) * image.height;
}

// A bitmap's rows run bottom up; its height counts the colour rows and the mask's.
void PutImage(std::vector<uint8_t>& out, const host::IconPixels& image) {
  Put32(out, kBitmapHeaderBytes);
  Put32(out, static_cast<uint32_t>(image.width));
  Put32(out, static_cast<uint32_t>(image.height * 2));
  Put16(out, 1);                                          // planes
  Put16(out, 32);                                         // bits per pixel
  for (int field = 0; field < 6; ++field) Put32(out, 0);  // no compression, sizes, colours
  for (int y = image.height - 1; y >= 0; --y)
    for (int x = 0; x < image.width; ++x)
      Put32(out, image.argb[static_cast<size_t>(y) * image.width + x]);  // B G R A in memory
  // The alpha says it all; the mask marks the fully transparent pixels all the same, for
  // whatever draws without it.
  for (int y = image.height - 1; y >= 0; --y) {
    std::vector<uint8_t> row(MaskRowBytes(image.width), 0);
    for (int x = 0; x < image.width; ++x)
      if ((image.argb[static_cast<size_t>(y) * image.width + x] >> 24) == 0)
        row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
}

}  // namespace

std::vector<uint8_t> IcoFile(std::span<const host::IconPixels> images) {
  std::vector<uint8_t> out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // an icon, not a cursor
  Put16(out, static_cast<uint32_t>(images.size()));
  size_t offset = kFileHeaderBytes + kEntryBytes * images.size();
  for (const host::IconPixels& image : images) {
    // 0 stands for 256.
    out.push_back(static_cast<uint8_t>(image.width));
    out.push_back(static_cast<uint8_t>(image.height));
    out.push_back(0);  // no palette
    out.push_back(0);  // reserved
    Put16(out, 1);     // planes
    Put16(out, 32);    // bits per pixel
    Put32(out, static_cast<uint32_t>(ImageBytes(image)));
    Put32(out, static_cast<uint32_t>(offset));
    offset += ImageBytes(image);
  }
  for (const host::IconPixels& image : images) PutImage(out, image);
  return out;
}

}  // namespace icon
