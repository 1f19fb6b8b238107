// The software DirectDrawSurface7. A surface either owns its memory (colour surfaces
// and depth buffers) or is one side of a flipping chain, whose two memories trade places
// at each flip: Memory() always gives the memory behind the side right now.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/dx7/ddraw/display.h"
#include "platform/dx7/ddraw/stretch.h"
#include "platform/dx7/memory/surface_memory.h"
#include "platform/dx7/software_surface.h"

namespace dx7::ddraw {

// The two buffers of a primary surface and its back buffer. The chain, not the
// DirectDraw object, owns them, so a surface that outlives DirectDraw still points at
// live memory; it only loses the display.
struct FlipChain {
  // Both memories at the display's size, for the tenure of the display now.
  explicit FlipChain(std::shared_ptr<Display> shown_on);

  std::shared_ptr<Display> display;
  uint64_t tenure = 0;
  std::array<memory::SurfaceMemory, 2> buffers;
  int front = 0;

  bool lost() const { return !display->Holds(tenure); }
};

class Surface final : public SoftwareSurface {
 public:
  // Memory of its own, zeroed: black, or depth 0.
  explicit Surface(const DDSURFACEDESC2& desc);
  // One side of `chain`.
  Surface(const DDSURFACEDESC2& desc, std::shared_ptr<FlipChain> chain, bool front);

  // Links a new primary to its back buffer; only the chain's maker calls this.
  void SetBackBuffer(std::shared_ptr<Surface> back_buffer) {
    back_buffer_ = std::move(back_buffer);
  }

  Status GetAttachedSurface(const DDSCAPS2& caps, SurfacePtr& attached) override;
  Status AddAttachedSurface(const SurfacePtr& surface) override;
  Status GetSurfaceDesc(DDSURFACEDESC2& desc) override;
  Status SetColorKey(int32_t flags, const DDCOLORKEY& key) override;
  Status Blt(const RECT& destRect, const SurfacePtr& source, const RECT& sourceRect,
             int32_t flags) override;
  Status Flip(const SurfacePtr& target, int32_t flags) override;

  memory::SurfaceMemory& Memory() override;
  const DDSURFACEDESC2& description() const override { return desc_; }
  std::shared_ptr<SoftwareSurface> attached_depth_buffer() override { return depth_buffer_; }
  std::optional<ColorKeyRange> source_color_key() const override { return color_key_; }

 private:
  bool is_depth_buffer() const;
  bool lost() const { return chain_ && chain_->lost(); }

  DDSURFACEDESC2 desc_;
  std::optional<memory::SurfaceMemory> memory_;  // its own, where it is no side of a chain
  std::shared_ptr<FlipChain> chain_;
  bool front_ = false;
  std::shared_ptr<Surface> back_buffer_;
  std::shared_ptr<SoftwareSurface> depth_buffer_;
  std::optional<ColorKeyRange> color_key_;
  StretchCache stretches_;
};

}  // namespace dx7::ddraw
