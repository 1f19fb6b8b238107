#include "platform/dx7/device/rgb_device.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "platform/dx7/constants.h"
#include "platform/dx7/device/clip.h"
#include "platform/dx7/device/create_device.h"
#include "platform/dx7/device/formats.h"
#include "platform/dx7/device/primitive.h"
#include "platform/dx7/device/raster.h"
#include "platform/dx7/device/setup.h"
#include "platform/dx7/math/matrix_math.h"
#include "platform/dx7/memory/surface_memory.h"

namespace dx7 {

Status CreateRgbDevice(const std::shared_ptr<SoftwareSurface>& renderTarget,
                       std::shared_ptr<Direct3DDevice7>& device) {
  if (!renderTarget) return Status::InvalidObject;
  std::shared_ptr<SoftwareSurface> depth = renderTarget->attached_depth_buffer();
  if (!depth) return Status::NoZBuffer;
  // A surface keeps its size for life, so what the device may draw on is settled here.
  const DDSURFACEDESC2& color_desc = renderTarget->description();
  const DDSURFACEDESC2& depth_desc = depth->description();
  if (color_desc.width < 1 || color_desc.height < 1) return Status::InvalidObject;
  if (color_desc.width > device::kMaxTargetSize || color_desc.height > device::kMaxTargetSize)
    return Status::UnsupportedFormat;
  // The depth buffer must cover every pixel the target has.
  if (depth_desc.width < color_desc.width || depth_desc.height < color_desc.height)
    return Status::InvalidParams;
  device = std::make_shared<device::RgbDevice>(renderTarget, std::move(depth));
  return Status::Ok;
}

namespace device {
namespace {

// The platform's own limit on one DrawPrimitive; it also bounds the transformed-vertex
// buffer at a few megabytes.
constexpr int32_t kMaxVerticesPerDraw = 65535;

Cull CullOf(int32_t cull_mode) {
  switch (cull_mode) {
    case D3DCULL_CW:
      return Cull::kClockwise;
    case D3DCULL_CCW:
      return Cull::kCounterClockwise;
    default:
      return Cull::kNone;
  }
}

bool IsInside(const D3DRECT& r, const memory::SurfaceMemory& memory) {
  return r.x1 >= 0 && r.y1 >= 0 && r.x1 < r.x2 && r.y1 < r.y2 && r.x2 <= memory.Width() &&
         r.y2 <= memory.Height();
}

void ClearAreas(memory::SurfaceMemory& memory, std::span<const D3DRECT> areas, uint16_t value) {
  for (const D3DRECT& r : areas) memory.Fill(RECT{r.x1, r.y1, r.x2, r.y2}, value);
}

// A texture is sampled in an order that no prefetcher follows, and at the display's
// pace other work takes it out of the caches between frames: each sample then waits for
// memory. Fetched in one sweep first, the paced frame costs a fifth less
// (bench/NOTES.md). Worth it for a triangle that covers a quarter of its texture or more
// and whose samples may reach a quarter of its lines of the cache, at two lines a pixel.
// (Both areas are doubled.)
bool SamplesMuchOf(const TriangleSetup& tri, const memory::TiledLayout& tiled) {
  const double lines = static_cast<double>(tiled.texel_count) / memory::kTexelsPerCacheLine;
  return tri.area_texture >= 0.5 && std::fabs(tri.area_pixels) >= lines / 4;
}

}  // namespace

RgbDevice::RgbDevice(std::shared_ptr<SoftwareSurface> target,
                     std::shared_ptr<SoftwareSurface> depth)
    : target_(std::move(target)), depth_buffer_(std::move(depth)) {
  math::IdentityMatrix(world_);
  math::IdentityMatrix(view_);
  math::IdentityMatrix(projection_);
}

Status RgbDevice::Clear(int32_t count, std::span<const D3DRECT> rects, int32_t flags, int32_t color,
                        float z, int32_t /*stencil: there is no stencil buffer*/) {
  if ((flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER)) != 0) return Status::InvalidParams;
  if (count < 0 || static_cast<size_t>(count) > rects.size()) return Status::InvalidParams;
  if ((flags & D3DCLEAR_ZBUFFER) != 0 && !(z >= 0.0f && z <= 1.0f)) return Status::InvalidParams;
  // Fetched per call: a flip swaps the memory behind the render target.
  memory::SurfaceMemory& target = target_->Memory();

  // No rectangles means the whole target, as the platform's callers expect of a count
  // of 0. Every rectangle is checked before any is cleared, so a failure clears nothing;
  // the depth buffer covers the target (CreateRgbDevice).
  const D3DRECT whole{0, 0, target.Width(), target.Height()};
  const std::span<const D3DRECT> areas = count == 0 ? std::span(&whole, 1) : rects.first(count);
  for (const D3DRECT& r : areas)
    if (!IsInside(r, target)) return Status::InvalidRect;

  if ((flags & D3DCLEAR_TARGET) != 0) ClearAreas(target, areas, Color565OfPacked(color));
  if ((flags & D3DCLEAR_ZBUFFER) != 0)
    ClearAreas(depth_buffer_->Memory(), areas, QuantizeDepth(z * kDepthScale));
  return Status::Ok;
}

Status RgbDevice::BeginScene() {
  if (in_scene_) return Status::AlreadyInScene;
  in_scene_ = true;
  return Status::Ok;
}

Status RgbDevice::EndScene() {
  if (!in_scene_) return Status::NotInScene;
  in_scene_ = false;
  return Status::Ok;
}

Status RgbDevice::SetTransform(int32_t state, const D3DMATRIX& matrix) {
  switch (state) {
    case D3DTRANSFORMSTATE_WORLD:
      world_ = matrix;
      break;
    case D3DTRANSFORMSTATE_VIEW:
      view_ = matrix;
      break;
    case D3DTRANSFORMSTATE_PROJECTION:
      projection_ = matrix;
      break;
    default:
      return Status::UnsupportedState;
  }
  transform_stale_ = true;
  return Status::Ok;
}

Status RgbDevice::SetRenderState(int32_t state, int32_t value) {
  return ApplyRenderState(states_, state, value);
}

Status RgbDevice::SetTextureStageState(int32_t stage, int32_t state, int32_t value) {
  return ApplyTextureStageState(states_, stage, state, value);
}

Status RgbDevice::SetTexture(int32_t stage, const SurfacePtr& texture) {
  if (stage < 0 || stage >= kTextureStages) return Status::InvalidParams;
  if (!texture) {
    if (stage == 0) texture_.reset();
    return Status::Ok;
  }
  auto software = std::dynamic_pointer_cast<SoftwareSurface>(texture);
  if (!software) return Status::InvalidObject;
  if (stage != 0) return Status::UnsupportedState;
  if ((software->description().pixelFormat.flags & DDPF_ZBUFFER) != 0)
    return Status::UnsupportedFormat;
  texture_ = std::move(software);
  return Status::Ok;
}

void RgbDevice::PrepareDraw(DrawContext& draw) {
  draw.viewport = {draw.color->Width(), draw.color->Height()};
  draw.cull = CullOf(states_.cull_mode);
  draw.flat = states_.shade_mode == D3DSHADE_FLAT;
  draw.span.depth_function = states_.z_function;
  draw.span.depth_write = states_.z_write;
  if (!states_.z_enable)
    draw.key.depth = DepthMode::kOff;
  else if (states_.z_function == D3DCMP_LESSEQUAL && states_.z_write)
    draw.key.depth = DepthMode::kLessEqualWrite;
  else
    draw.key.depth = DepthMode::kGeneral;
  draw.key.color_key = states_.color_key && texture_ && draw.span.texture.has_key;
}

Status RgbDevice::DrawPrimitive(int32_t primitiveType, int32_t vertexFormat, const void* vertices,
                                int32_t count, int32_t /*flags: hints only*/) {
  if (!in_scene_) return Status::NotInScene;
  if (!IsTrianglePrimitive(primitiveType)) return Status::UnsupportedPrimitive;
  if (vertexFormat != D3DFVF_LVERTEX) return Status::UnsupportedVertexFormat;
  if (count < 0 || count > kMaxVerticesPerDraw || (count > 0 && vertices == nullptr))
    return Status::InvalidParams;

  DrawContext draw;
  // Fetched per call: a flip swaps the memory behind the render target.
  draw.color = &target_->Memory();
  if (states_.z_enable) draw.depth = &depth_buffer_->Memory();
  // The depth buffer is at least as wide as the target (CreateRgbDevice).
  draw.span.row_width = draw.color->Width();
  if (texture_) {
    memory::SurfaceMemory& texture = texture_->Memory();
    const ConstPixelView texels = texture.Read();
    if (texels.data == nullptr || texels.width <= 0 || texels.height <= 0)
      return Status::InvalidObject;
    draw.span.texture = MakeTextureView(texels, texture_->source_color_key());
    draw.texture = texels;
    draw.texture_version = texture.Version();
  }
  if (count < 3) return Status::Ok;
  PrepareDraw(draw);

  if (transform_stale_) {
    world_view_projection_ = CombineTransforms(world_, view_, projection_);
    transform_stale_ = false;
  }
  const auto* lit = static_cast<const D3DLVERTEX*>(vertices);
  clip_vertices_.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    clip_vertices_[i] = TransformVertex(lit[i], world_view_projection_);

  ForEachTriangle(primitiveType, count, [&](int32_t i0, int32_t i1, int32_t i2) {
    DrawTriangle(draw, clip_vertices_[i0], clip_vertices_[i1], clip_vertices_[i2]);
  });
  return Status::Ok;
}

void RgbDevice::DrawTriangle(const DrawContext& draw, ClipVertex a, ClipVertex b, ClipVertex c) {
  // Flat shading takes the triangle's first vertex. Its colour goes to all three before
  // clipping, because the clipped pieces may start on any vertex, old or new.
  if (draw.flat)
    for (int ch = 0; ch < 3; ++ch) b.diffuse[ch] = c.diffuse[ch] = a.diffuse[ch];
  const uint32_t code_a = ClipCodeOf(a), code_b = ClipCodeOf(b), code_c = ClipCodeOf(c);
  if (((code_a | code_b | code_c) & kNonFinite) != 0) return;
  if ((code_a & code_b & code_c) != 0) return;
  const uint32_t crossed = code_a | code_b | code_c;
  if (crossed == 0) return DrawScreenTriangle(draw, a, b, c);

  ClipPolygon polygon;
  ClipTriangle(a, b, c, crossed, polygon);
  for (int i = 1; i + 1 < polygon.count; ++i)
    DrawScreenTriangle(draw, polygon.vertices[0], polygon.vertices[i], polygon.vertices[i + 1]);
}

void RgbDevice::DrawScreenTriangle(const DrawContext& draw, const ClipVertex& a,
                                   const ClipVertex& b, const ClipVertex& c) {
  ScreenVertex screen[3];
  if (!ToScreen(draw.viewport, a, screen[0]) || !ToScreen(draw.viewport, b, screen[1]) ||
      !ToScreen(draw.viewport, c, screen[2]))
    return;
  TriangleSetup tri;
  if (!SetupTriangle(screen[0], screen[1], screen[2], draw.cull, draw.viewport, tri)) return;

  SpanKey key = draw.key;
  key.gouraud = !tri.constant_diffuse;
  if (texture_) {
    // One filter per triangle: magnified when it covers more pixels than texels.
    const double texels = tri.area_texture * draw.span.texture.width * draw.span.texture.height;
    const bool magnified = texels <= tri.area_pixels;
    const int32_t filter = magnified ? states_.mag_filter : states_.min_filter;
    key.filter = filter == D3DTFG_LINEAR ? Filter::kBilinear : Filter::kPoint;
  }
  SpanContext span = draw.span;
  span.key = key;
  const SpanFunction shade =
      general_span_ ? GeneralSpanFunction() : SelectSpanFunction(key, vector_width_);
  if (kHasVectorKernel && !general_span_ && key == kVectorKey) {
    span.texture.tiled = tiled_textures_.Of(draw.texture_version, draw.texture);
    if (SamplesMuchOf(tri, span.texture.tiled)) memory::FetchIntoCache(span.texture.tiled);
  }
  span_rows_.clear();
  Rasterize(tri, [&](int32_t y, int32_t x_begin, int32_t x_end) {
    uint16_t* const depth_row =
        draw.depth != nullptr ? draw.depth->WriteSpan(y, x_begin, x_end) : nullptr;
    span_rows_.push_back({draw.color->WriteSpan(y, x_begin, x_end), depth_row, y, x_begin, x_end});
  });
  shade(span, tri, span_rows_);
}

}  // namespace device
}  // namespace dx7
