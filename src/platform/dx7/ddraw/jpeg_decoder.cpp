#include "platform/dx7/ddraw/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <new>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include "platform/dx7/ddraw/surface_request.h"
#include "platform/host/system/read_file.h"

namespace dx7::ddraw {
namespace {

static_assert(sizeof(Rgb8) == 3, "libjpeg writes RGB triples straight into Rgb8 rows");

// libjpeg reports a fatal error by calling error_exit, which by default ends the
// process. Ours jumps back to the decode call instead; warnings jump too, since the
// only ones a decode can raise mean a truncated or damaged file.
struct ErrorJump {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void JumpOnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

void JumpOnWarning(j_common_ptr info, int level) {
  if (level < 0) JumpOnError(info);
}

Status ReadPictureFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
  switch (host::ReadWholeFile(path, kMaxPictureFileBytes, bytes)) {
    case host::ReadOutcome::kRead:
      return Status::Ok;
    case host::ReadOutcome::kLink:
      return Status::LinkNotFollowed;
    case host::ReadOutcome::kNotAFile:
      return Status::NotAPicture;
    case host::ReadOutcome::kTooLarge:
      return Status::PictureTooLarge;
    case host::ReadOutcome::kNotFound:
      break;
  }
  return Status::FileNotFound;
}

Status CheckHeader(const jpeg_decompress_struct& info) {
  if (info.image_width > static_cast<JDIMENSION>(kMaxSurfaceSide) ||
      info.image_height > static_cast<JDIMENSION>(kMaxSurfaceSide))
    return Status::PictureTooLarge;
  if (info.data_precision != 8) return Status::NotAPicture;
  switch (info.jpeg_color_space) {
    case JCS_YCbCr:
    case JCS_RGB:
    case JCS_GRAYSCALE:
      return Status::Ok;
    default:
      return Status::NotAPicture;
  }
}

}  // namespace

Status DecodeJpegFile(const std::filesystem::path& path, RgbPicture& picture) {
  std::vector<uint8_t> bytes;
  if (const Status read = ReadPictureFile(path, bytes); Failed(read)) return read;
  return DecodeJpeg(bytes, picture);
}

Status DecodeJpeg(std::span<const uint8_t> bytes, RgbPicture& picture) {
  // A JPEG stream opens with SOI and the first byte of the next marker.
  if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF)
    return Status::NotAPicture;

  // Nothing with a destructor may be created between setjmp and the last libjpeg call:
  // the jump back would skip it.
  jpeg_decompress_struct info{};
  ErrorJump errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JumpOnError;
  errors.manager.emit_message = JumpOnWarning;
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_decompress(&info);
    picture = {};
    return Status::CorruptPicture;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  if (const Status header = CheckHeader(info); Failed(header)) {
    jpeg_destroy_decompress(&info);
    return header;
  }
  info.out_color_space = JCS_RGB;
  info.dct_method = JDCT_ISLOW;
  info.do_fancy_upsampling = TRUE;

  try {
    picture.width = static_cast<int32_t>(info.image_width);
    picture.height = static_cast<int32_t>(info.image_height);
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, Rgb8{});
  } catch (const std::bad_alloc&) {
    jpeg_destroy_decompress(&info);
    picture = {};
    return Status::OutOfMemory;
  }

  jpeg_start_decompress(&info);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(
        picture.pixels.data() + static_cast<size_t>(info.output_scanline) * picture.width);
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return Status::Ok;
}

}  // namespace dx7::ddraw
