// How the software objects see each other's surfaces: the memory a surface stands for
// now, its description, its attached depth buffer and its source colour key. The
// device draws through this; DirectDraw implements it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/dx7/objects.h"

namespace dx7 {

namespace memory {
class DeferredFill;
class HeldPicture;
}  // namespace memory

// A block of 16-bit pixels: RGB 5-6-5 colour, or 16-bit depth. `pitch` counts pixels.
struct PixelView {
  uint16_t* data = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  std::ptrdiff_t pitch = 0;

  uint16_t* row(int32_t y) const { return data + y * pitch; }
};

// Inclusive range of 5-6-5 values that a source colour key makes transparent.
struct ColorKeyRange {
  uint16_t low = 0;
  uint16_t high = 0;
  bool contains(uint16_t texel) const { return texel >= low && texel <= high; }
};

// The memory of a surface as a drawer sees it: the pixels, the fill still owed to them
// and the picture they hold (nullptr where nothing ever is). Whoever reads or writes
// pixels through `view` first makes real what it touches (memory/deferred_fill.h), and
// whoever writes them says so first (memory/held_picture.h).
struct DrawingPixels {
  PixelView view;
  memory::DeferredFill* fill = nullptr;
  memory::HeldPicture* held = nullptr;
};

class SoftwareSurface : public DirectDrawSurface7 {
 public:
  // The memory this surface draws into at this moment, to read or write. For a surface
  // of a flipping chain it changes with each flip, so callers fetch it per operation,
  // never keep it.
  virtual PixelView pixels() = 0;
  // The same memory, for callers that only read it: what a copy over it may take for
  // unchanged stays known.
  virtual PixelView readPixels() { return pixels(); }
  // The same memory with its fill still owed, for drawers that pay only for what they
  // touch. pixels() pays the whole fill first, so nobody else ever sees it owed.
  virtual DrawingPixels drawingPixels() { return {pixels(), nullptr}; }
  // A number that changes whenever the pixels may have changed, so that a copy made of
  // them may be kept while it stays the same; 0 where the surface cannot tell.
  virtual uint64_t contentVersion() const { return 0; }
  virtual const DDSURFACEDESC2& description() const = 0;
  // The depth buffer attached with AddAttachedSurface, or nullptr.
  virtual std::shared_ptr<SoftwareSurface> attachedDepthBuffer() = 0;
  // Set by SetColorKey with DDCKEY_SRCBLT.
  virtual std::optional<ColorKeyRange> sourceColorKey() const = 0;
};

}  // namespace dx7
