#include "platform/dx7/ddraw/surface.h"

#include <utility>

#include "platform/dx7/constants.h"
#include "platform/dx7/ddraw/stretch.h"

namespace dx7::ddraw {
namespace {

bool HasCaps(const DDSURFACEDESC2& desc, int32_t caps) { return (desc.caps.caps & caps) == caps; }

bool Matches(const DDSURFACEDESC2& desc, const DDSCAPS2& wanted) {
  return HasCaps(desc, wanted.caps) && (desc.caps.caps2 & wanted.caps2) == wanted.caps2;
}

bool InsideAndNonEmpty(const RECT& rect, int32_t width, int32_t height) {
  return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
         rect.right <= width && rect.bottom <= height;
}

}  // namespace

FlipChain::FlipChain(std::shared_ptr<Display> shown_on)
    : display(std::move(shown_on)),
      tenure(display->tenure()),
      buffers{memory::SurfaceMemory(Display::kWidth, Display::kHeight),
              memory::SurfaceMemory(Display::kWidth, Display::kHeight)} {}

Surface::Surface(const DDSURFACEDESC2& desc)
    : desc_(desc), memory_(std::in_place, desc.width, desc.height) {}

Surface::Surface(const DDSURFACEDESC2& desc, std::shared_ptr<FlipChain> chain, bool front)
    : desc_(desc), chain_(std::move(chain)), front_(front) {}

bool Surface::is_depth_buffer() const { return HasCaps(desc_, DDSCAPS_ZBUFFER); }

memory::SurfaceMemory& Surface::Memory() {
  if (!chain_) return *memory_;
  return chain_->buffers[front_ ? chain_->front : 1 - chain_->front];
}

Status Surface::GetAttachedSurface(const DDSCAPS2& caps, SurfacePtr& attached) {
  if (caps.caps == 0 && caps.caps2 == 0) return Status::InvalidCaps;
  if (back_buffer_ && Matches(back_buffer_->description(), caps)) {
    attached = back_buffer_;
    return Status::Ok;
  }
  if (depth_buffer_ && Matches(depth_buffer_->description(), caps)) {
    attached = depth_buffer_;
    return Status::Ok;
  }
  return Status::NotFound;
}

Status Surface::AddAttachedSurface(const SurfacePtr& surface) {
  auto depth = std::dynamic_pointer_cast<SoftwareSurface>(surface);
  if (!depth) return Status::InvalidObject;
  // Only a depth buffer can be attached here, and only to a surface the device can
  // draw into.
  if (!HasCaps(desc_, DDSCAPS_3DDEVICE) || !HasCaps(depth->description(), DDSCAPS_ZBUFFER))
    return Status::InvalidCaps;
  if (depth_buffer_) return Status::AlreadyAttached;
  if (depth->description().width != desc_.width || depth->description().height != desc_.height)
    return Status::InvalidParams;
  depth_buffer_ = std::move(depth);
  return Status::Ok;
}

Status Surface::GetSurfaceDesc(DDSURFACEDESC2& desc) {
  desc = desc_;
  return Status::Ok;
}

Status Surface::SetColorKey(int32_t flags, const DDCOLORKEY& key) {
  if (flags != DDCKEY_SRCBLT) return Status::InvalidParams;
  if (is_depth_buffer()) return Status::InvalidCaps;
  // The key is given in the surface's own pixel format, so both ends must be 16-bit
  // values; a low end above the high end would key nothing and is taken for a mistake.
  if (key.low < 0 || key.low > 0xFFFF || key.high < 0 || key.high > 0xFFFF || key.low > key.high)
    return Status::InvalidParams;
  color_key_ = ColorKeyRange{static_cast<uint16_t>(key.low), static_cast<uint16_t>(key.high)};
  return Status::Ok;
}

Status Surface::Blt(const RECT& destRect, const SurfacePtr& source, const RECT& sourceRect,
                    int32_t flags) {
  // Copies finish before Blt returns, so waiting for a busy blitter asks for nothing.
  if (flags != 0 && flags != DDBLT_WAIT) return Status::InvalidParams;
  auto from = std::dynamic_pointer_cast<SoftwareSurface>(source);
  if (!from) return Status::InvalidObject;
  if (is_depth_buffer() || HasCaps(from->description(), DDSCAPS_ZBUFFER))
    return Status::InvalidCaps;
  if (lost()) return Status::SurfaceLost;
  const ConstPixelView source_pixels = from->Memory().Read();
  memory::SurfaceMemory& dest = Memory();
  if (!InsideAndNonEmpty(destRect, dest.Width(), dest.Height()) ||
      !InsideAndNonEmpty(sourceRect, source_pixels.width, source_pixels.height))
    return Status::InvalidRect;
  stretches_.Blt(source_pixels, sourceRect, dest, destRect);
  return Status::Ok;
}

Status Surface::Flip(const SurfacePtr& target, int32_t flags) {
  if (!chain_ || !front_) return Status::InvalidCaps;
  // With one back buffer, the next surface of the chain is the only possible target.
  if (target && target != back_buffer_) return Status::InvalidParams;
  if ((flags & ~DDFLIP_WAIT) != 0) return Status::InvalidParams;
  if (lost()) return Status::SurfaceLost;
  chain_->front = 1 - chain_->front;
  memory::SurfaceMemory& shown = Memory();
  // Read first: paying a fill still owed is a change to what the memory holds.
  const ConstPixelView pixels = shown.Read();
  chain_->display->Present(pixels, shown.Held());
  return Status::Ok;
}

}  // namespace dx7::ddraw
