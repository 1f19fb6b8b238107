// The software RGB device: Direct3DDevice7 on a SoftwareSurface render target and its
// attached 16-bit depth buffer. Argument and state checks live here, at the interface;
// the stages below them (transform, clip, viewport, setup, raster, span) assume valid
// input.
#pragma once

#include <memory>
#include <vector>

#include "platform/dx7/device/render_states.h"
#include "platform/dx7/device/span.h"
#include "platform/dx7/device/tiled_textures.h"
#include "platform/dx7/device/transform.h"
#include "platform/dx7/device/viewport.h"
#include "platform/dx7/objects.h"
#include "platform/dx7/software_surface.h"

namespace dx7::device {

class RgbDevice final : public Direct3DDevice7 {
 public:
  RgbDevice(std::shared_ptr<SoftwareSurface> target, std::shared_ptr<SoftwareSurface> depth);

  Status Clear(int32_t count, std::span<const D3DRECT> rects, int32_t flags, int32_t color, float z,
               int32_t stencil) override;
  Status BeginScene() override;
  Status EndScene() override;
  Status SetTransform(int32_t state, const D3DMATRIX& matrix) override;
  Status SetRenderState(int32_t state, int32_t value) override;
  Status SetTextureStageState(int32_t stage, int32_t state, int32_t value) override;
  Status SetTexture(int32_t stage, const SurfacePtr& texture) override;
  Status DrawPrimitive(int32_t primitiveType, int32_t vertexFormat, const void* vertices,
                       int32_t count, int32_t flags) override;

  // For tests: replaces the table's instances with the general pixel loop.
  void UseGeneralSpanFunction(bool general) { general_span_ = general; }
  // For tests: the narrower vector kernel where the processor has a wider one.
  void UseVectorWidth(VectorWidth width) { vector_width_ = width; }

 private:
  // Everything a draw needs that stays fixed for the whole DrawPrimitive call.
  struct DrawContext {
    Viewport viewport;
    SpanContext span;
    SpanKey key;  // filter left to choose per triangle
    Cull cull = Cull::kCounterClockwise;
    bool flat = false;
    // The memories the spans are drawn into, each span handed out by them before the
    // triangle's spans are drawn; no depth buffer where the depth test is off, which
    // never touches it.
    memory::SurfaceMemory* color = nullptr;
    memory::SurfaceMemory* depth = nullptr;
    // The bound texture's pixels and their version, for its tiled copy.
    ConstPixelView texture;
    uint64_t texture_version = 0;
  };

  void PrepareDraw(DrawContext& draw);
  void DrawTriangle(const DrawContext& draw, ClipVertex a, ClipVertex b, ClipVertex c);
  void DrawScreenTriangle(const DrawContext& draw, const ClipVertex& a, const ClipVertex& b,
                          const ClipVertex& c);

  std::shared_ptr<SoftwareSurface> target_;
  std::shared_ptr<SoftwareSurface> depth_buffer_;
  std::shared_ptr<SoftwareSurface> texture_;
  TiledTextures tiled_textures_;
  DeviceStates states_;
  D3DMATRIX world_, view_, projection_;
  D3DMATRIX world_view_projection_;
  bool transform_stale_ = true;
  bool in_scene_ = false;
  bool general_span_ = false;
  VectorWidth vector_width_ = VectorWidth::kWidest;
  // Reused from draw to draw, so that drawing allocates only when a draw is larger
  // than any before it.
  std::vector<ClipVertex> clip_vertices_;
  std::vector<SpanRow> span_rows_;
};

}  // namespace dx7::device
