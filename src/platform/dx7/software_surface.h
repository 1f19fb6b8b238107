// How the software objects see each other's surfaces: the memory a surface stands for
// now, its description, its attached depth buffer and its source colour key. The
// device draws through this; DirectDraw implements it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/dx7/memory/surface_memory.h"
#include "platform/dx7/objects.h"
#include "platform/dx7/pixel_view.h"

namespace dx7 {

// Inclusive range of 5-6-5 values that a source colour key makes transparent.
struct ColorKeyRange {
  uint16_t low = 0;
  uint16_t high = 0;
  bool contains(uint16_t texel) const { return texel >= low && texel <= high; }
};

class SoftwareSurface : public DirectDrawSurface7 {
 public:
  // The memory behind this surface at this moment, through which every read and write
  // of its pixels goes. For a surface of a flipping chain it changes with each flip, so
  // callers fetch it per operation, never keep it.
  virtual memory::SurfaceMemory& Memory() = 0;
  virtual const DDSURFACEDESC2& description() const = 0;
  // The depth buffer attached with AddAttachedSurface, or nullptr.
  virtual std::shared_ptr<SoftwareSurface> attached_depth_buffer() = 0;
  // Set by SetColorKey with DDCKEY_SRCBLT.
  virtual std::optional<ColorKeyRange> source_color_key() const = 0;
};

}  // namespace dx7
