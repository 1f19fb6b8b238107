// Any bytes handed to the picture decoder come back as a picture that fits a surface or
// as a named failure, never as a crash, a hang or a half-filled picture. A decoded
// picture then goes through the same stretching copy a surface made from a file gets,
// at the picture's own size (the background) and at a face texture's size.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/dx7/ddraw/jpeg_decoder.h"
#include "platform/dx7/ddraw/stretch.h"
#include "platform/dx7/ddraw/surface_request.h"
#include "platform/dx7/status.h"

namespace {

using dx7::Status;
using dx7::ddraw::RgbPicture;

// Stands in for the 512 x 512 face textures at a size that keeps each run fast; the
// stretch's own tests cover the mapping, this only needs every source pixel reachable.
constexpr int32_t kTextureSide = 64;
// Larger pictures are decoded in full but stretched only onto the texture: a copy at
// their own size costs time and finds nothing the smaller one does not.
constexpr int64_t kOwnSizeCopyLimit = 512 * 512;

bool IsNamedFailure(Status status) {
  switch (status) {
    case Status::NotAPicture:
    case Status::CorruptPicture:
    case Status::PictureTooLarge:
    case Status::OutOfMemory:
      return true;
    default:
      return false;
  }
}

void Stretch(const RgbPicture& picture, int32_t width, int32_t height) {
  std::vector<uint16_t> pixels(static_cast<size_t>(width) * height);
  dx7::PixelView view{pixels.data(), width, height, width};
  dx7::ddraw::StretchPicture(picture, view);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RgbPicture picture;
  const Status status = dx7::ddraw::DecodeJpeg(std::span(data, size), picture);
  if (Failed(status)) {
    if (!IsNamedFailure(status) || !picture.pixels.empty()) std::abort();
    return 0;
  }
  if (picture.width < 1 || picture.height < 1 || picture.width > dx7::ddraw::kMaxSurfaceSide ||
      picture.height > dx7::ddraw::kMaxSurfaceSide ||
      picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height)
    std::abort();
  Stretch(picture, kTextureSide, kTextureSide);
  if (int64_t{picture.width} * picture.height <= kOwnSizeCopyLimit)
    Stretch(picture, picture.width, picture.height);
  return 0;
}
