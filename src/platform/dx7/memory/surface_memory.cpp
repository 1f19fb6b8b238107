#include "platform/dx7/memory/surface_memory.h"

#include <atomic>

#include "platform/dx7/memory/bulk_store.h"

namespace dx7::memory {
namespace {

// One count for every memory, so that no two memories ever give the same version: the
// surfaces of a flipping chain trade memories at each flip, and a copy kept of what a
// surface showed must not be taken for what it shows after.
uint64_t NextVersion() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// Packed rows into `to`; rows with nothing between them are one run, which at large
// sizes is stored past the caches.
void CopyRows(const uint16_t* from, const PixelView& to) {
  const auto width = static_cast<size_t>(to.width);
  if (to.pitch == to.width)
    return CopyPixels(from, width * static_cast<size_t>(to.height), to.data);
  for (int32_t y = 0; y < to.height; ++y) CopyPixels(from + y * width, width, to.row(y));
}

}  // namespace

SurfaceMemory::SurfaceMemory(int32_t width, int32_t height)
    : width_(width),
      height_(height),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height)),
      version_(NextVersion()) {}

uint64_t SurfaceMemory::Version() {
  if (written_) {
    version_ = NextVersion();
    written_ = false;
  }
  return version_;
}

ConstPixelView SurfaceMemory::Read() {
  // Paying what is owed is the one change reading makes, and it may reach any pixel.
  if (fill_.owed()) {
    held_.Forget();
    fill_.MakeRealAll(View());
  }
  return View();
}

void SurfaceMemory::Pay(int32_t x_begin, int32_t x_end, int32_t y_begin, int32_t y_end) {
  fill_.MakeReal(View(), x_begin, x_end, y_begin, y_end);
}

PixelView SurfaceMemory::Write(const RECT& rect) {
  Touch(rect.left, rect.right, rect.top, rect.bottom);
  return {pixels_.data() + static_cast<size_t>(rect.top) * static_cast<size_t>(width_) + rect.left,
          rect.right - rect.left, rect.bottom - rect.top, width_};
}

void SurfaceMemory::Fill(const RECT& rect, uint16_t value) {
  if (IsWhole(rect)) {
    // The memory is not touched, so a picture it holds is still there under the fill.
    fill_.Owe(View(), value);
    written_ = true;
    return;
  }
  const PixelView to = Write(rect);
  const auto width = static_cast<size_t>(to.width);
  // Whole rows with nothing between them are one run.
  if (to.pitch == to.width)
    return FillPixels(to.data, width * static_cast<size_t>(to.height), value);
  for (int32_t y = 0; y < to.height; ++y) FillPixels(to.row(y), width, value);
}

void SurfaceMemory::CopyPicture(const RECT& rect, const uint16_t* picture, const void* owner,
                                uint64_t picture_version) {
  if (!IsWhole(rect)) return CopyRows(picture, Write(rect));
  written_ = true;
  // Every pixel is replaced, so a fill still owed would only be written to be overwritten.
  fill_.Forget();
  if (held_.Holds(owner, picture_version, width_, height_)) {
    return held_.Restore([&](int32_t y, int32_t from, int32_t to) {
      const size_t offset =
          static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(from);
      CopyPixels(picture + offset, static_cast<size_t>(to - from), pixels_.data() + offset);
    });
  }
  CopyRows(picture, View());
  held_.Hold(owner, picture_version, width_, height_);
}

}  // namespace dx7::memory
