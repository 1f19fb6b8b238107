// The software DirectDrawSurface7. A surface either owns its memory (colour surfaces
// and depth buffers) or is one side of a flipping chain, whose two buffers trade
// places at each flip: pixels() always gives the memory behind the side right now. A
// clear of the whole surface may still be owed to that memory (memory/deferred_fill.h);
// pixels() and readPixels() pay it, drawingPixels() leaves it to the drawer. The memory
// may also hold a copied picture (memory/held_picture.h), which pixels(), as it may be
// written through, forgets. Its content version moves on with every pixels(),
// drawingPixels() and flip.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dx7/ddraw/display.h"
#include "platform/dx7/ddraw/stretch.h"
#include "platform/dx7/memory/deferred_fill.h"
#include "platform/dx7/memory/held_picture.h"
#include "platform/dx7/software_surface.h"

namespace dx7::ddraw {

// The two buffers of a primary surface and its back buffer. The chain, not the
// DirectDraw object, owns them, so a surface that outlives DirectDraw still points at
// live memory; it only loses the display.
struct FlipChain {
  std::shared_ptr<Display> display;
  uint64_t tenure = 0;
  std::array<std::vector<uint16_t>, 2> buffers;
  // What each buffer still owes and holds; it belongs to the memory, so it trades places
  // with it.
  std::array<memory::DeferredFill, 2> fills;
  std::array<memory::HeldPicture, 2> helds;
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
  void SetBackBuffer(std::shared_ptr<Surface> backBuffer) { backBuffer_ = std::move(backBuffer); }

  Status GetAttachedSurface(const DDSCAPS2& caps, SurfacePtr& attached) override;
  Status AddAttachedSurface(const SurfacePtr& surface) override;
  Status GetSurfaceDesc(DDSURFACEDESC2& desc) override;
  Status SetColorKey(int32_t flags, const DDCOLORKEY& key) override;
  Status Blt(const RECT& destRect, const SurfacePtr& source, const RECT& sourceRect,
             int32_t flags) override;
  Status Flip(const SurfacePtr& target, int32_t flags) override;

  PixelView pixels() override;
  PixelView readPixels() override;
  DrawingPixels drawingPixels() override;
  uint64_t contentVersion() const override { return version_; }
  const DDSURFACEDESC2& description() const override { return desc_; }
  std::shared_ptr<SoftwareSurface> attachedDepthBuffer() override { return depthBuffer_; }
  std::optional<ColorKeyRange> sourceColorKey() const override { return colorKey_; }

 private:
  bool isDepthBuffer() const;
  bool lost() const { return chain_ && chain_->lost(); }
  // The memory behind the surface now, as drawingPixels() gives it; only for reading.
  DrawingPixels memoryNow();

  DDSURFACEDESC2 desc_;
  std::vector<uint16_t> memory_;
  memory::DeferredFill fill_;
  memory::HeldPicture held_;
  std::shared_ptr<FlipChain> chain_;
  bool front_ = false;
  std::shared_ptr<Surface> backBuffer_;
  std::shared_ptr<SoftwareSurface> depthBuffer_;
  std::optional<ColorKeyRange> colorKey_;
  StretchCache stretches_;
  // Moves on whenever the memory is handed out to be written, or trades places.
  uint64_t version_ = 1;
};

}  // namespace dx7::ddraw
