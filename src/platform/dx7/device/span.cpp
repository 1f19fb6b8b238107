/*
 * Shades the spans of one triangle: depth test, texture, colour key, modulation, then the colour
 * and depth writes. One pixel loop, ShadeSpanPart, is instantiated for each combination of depth
 * mode, filter, Gouraud shading and colour key, and SelectSpanFunction picks from a table of them.
 * One key goes to a vector kernel instead, which receives rows in batches and is given a callback
 * into the same pixel loop for part of a row. GeneralSpanFunction returns a single instance that
 * reads the key at run time.
 */
#include "platform/dx7/device/span.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/dx7/constants.h"
#include "platform/dx7/device/formats.h"
#include "platform/dx7/device/span_vector.h"
#include "platform/dx7/processor.h"

namespace dx7::device {
namespace {

// The answers are constants, so the pixel loop's mode tests can be settled at compile time. The
// context is ignored: the instance chosen decides the mode, not ctx.key.
template <DepthMode kDepth, Filter kFilter, bool kGouraud, bool kColorKey>
struct FixedKey {
  static constexpr DepthMode Depth(const SpanContext&) { return kDepth; }
  static constexpr Filter TextureFilter(const SpanContext&) { return kFilter; }
  static constexpr bool Gouraud(const SpanContext&) { return kGouraud; }
  static constexpr bool ColorKey(const SpanContext&) { return kColorKey; }
};

// Same interface as FixedKey, but read from ctx.key, so one instance serves every key and the key
// must be set before the call.
struct RuntimeKey {
  static DepthMode Depth(const SpanContext& c) { return c.key.depth; }
  static Filter TextureFilter(const SpanContext& c) { return c.key.filter; }
  static bool Gouraud(const SpanContext& c) { return c.key.gouraud; }
  static bool ColorKey(const SpanContext& c) { return c.key.color_key; }
};

// A span's start value of a plane, and its step per pixel.
struct SpanAttribute {
  float start, step;
  float at(float offset) const { return start + step * offset; }
};

// Evaluated in double and narrowed only at the end, so float rounding enters once per start value
// rather than in each term.
float StartAt(const TriangleSetup& tri, const AttributePlane& plane, int32_t x, int32_t y) {
  return static_cast<float>(tri.Evaluate(plane, x, y));
}
float StepOf(const AttributePlane& plane) { return static_cast<float>(plane.ddx); }

SpanAttribute Along(const TriangleSetup& tri, const AttributePlane& plane, int32_t x, int32_t y) {
  return {StartAt(tri, plane, x, y), StepOf(plane)};
}

// The negated test also sends NaN to 0. Both limits are checked before the cast, which is
// undefined for values out of range.
uint32_t ModulationAt(float value) {
  const float rounded = value + 0.5f;
  if (!(rounded > 0.0f)) return 0;
  return rounded >= float{kModulationOne} ? kModulationOne : static_cast<uint32_t>(rounded);
}

// Shades pixels [from, to) of the span.
template <typename Key>
void ShadeSpanPart(const SpanContext& ctx, const TriangleSetup& tri, const SpanRow& row,
                   int32_t from, int32_t to) {
  const DepthMode depth_mode = Key::Depth(ctx);
  const Filter filter = Key::TextureFilter(ctx);
  const bool gouraud = Key::Gouraud(ctx);
  const bool color_key = Key::ColorKey(ctx);
  // Depth is linear on screen, so a flat, untextured pixel needs no division.
  const bool needs_w = gouraud || filter != Filter::kNone;

  const int32_t y = row.y, x_begin = row.x_begin;
  // Starts are taken at x_begin even when from lies further on: with x_begin 10 and from 14 the
  // offset begins at 4. A part shaded on its own thus agrees with the whole span.
  const SpanAttribute depth = Along(tri, tri.depth, x_begin, y);
  const SpanAttribute one_over_w = Along(tri, tri.one_over_w, x_begin, y);
  const SpanAttribute tu = Along(tri, tri.tu_over_w, x_begin, y);
  const SpanAttribute tv = Along(tri, tri.tv_over_w, x_begin, y);
  const SpanAttribute diffuse[3] = {Along(tri, tri.diffuse_over_w[0], x_begin, y),
                                    Along(tri, tri.diffuse_over_w[1], x_begin, y),
                                    Along(tri, tri.diffuse_over_w[2], x_begin, y)};
  uint16_t* const color_row = row.color_row;
  uint16_t* const depth_row = row.depth_row;
  const TextureView texture = ctx.texture;

  // Each pixel evaluates its planes afresh from the span start, so no error builds up
  // along the span and a pixel's value does not depend on the order of work. The offset
  // counts in float, exactly (spans are far shorter than 2^24).
  float offset = static_cast<float>(from - x_begin);
  for (int32_t x = from; x < to; ++x, offset += 1.0f) {
    uint16_t depth16 = 0;
    if (depth_mode != DepthMode::kOff) {
      depth16 = QuantizeDepth(depth.at(offset));
      const bool passes = depth_mode == DepthMode::kLessEqualWrite
                              ? depth16 <= depth_row[x]
                              : DepthPasses(ctx.depth_function, depth16, depth_row[x]);
      if (!passes) continue;
    }
    // The planes hold attributes divided by w, and multiplying by this restores them. The 0 is
    // never read.
    const float w = needs_w ? 1.0f / one_over_w.at(offset) : 0.0f;

    Texel texel{kWhiteTexel, kWhiteTexel, kWhiteTexel, false};
    if (filter != Filter::kNone) {
      const float u = tu.at(offset) * w;
      const float v = tv.at(offset) * w;
      texel = filter == Filter::kPoint ? SamplePoint(texture, u, v, color_key)
                                       : SampleBilinear(texture, u, v, color_key);
      // A keyed pixel leaves before both writes, so its stored depth is unchanged and geometry
      // drawn later behind it can still show.
      if (color_key && texel.keyed) continue;
    }

    uint32_t modulation[3] = {tri.modulation[0], tri.modulation[1], tri.modulation[2]};
    if (gouraud)
      for (int c = 0; c < 3; ++c) modulation[c] = ModulationAt(diffuse[c].at(offset) * w);

    color_row[x] =
        PackProducts(texel.r * modulation[0], texel.g * modulation[1], texel.b * modulation[2]);
    // With the depth test off, neither this nor the test above touches depth_row. The general mode
    // can test without writing.
    const bool writes_depth = depth_mode == DepthMode::kLessEqualWrite ||
                              (depth_mode == DepthMode::kGeneral && ctx.depth_write);
    if (writes_depth) depth_row[x] = depth16;
  }
}

template <typename Key>
void ShadeSpans(const SpanContext& ctx, const TriangleSetup& tri, std::span<const SpanRow> rows) {
  for (const SpanRow& row : rows) ShadeSpanPart<Key>(ctx, tri, row, row.x_begin, row.x_end);
}

using VectorKey =
    FixedKey<kVectorKey.depth, kVectorKey.filter, kVectorKey.gouraud, kVectorKey.color_key>;

// Reaches the kernel's callback as a void pointer. It holds references, so it must not be used
// after ShadeVectorRows returns.
struct ScalarPart {
  const SpanContext& ctx;
  const TriangleSetup& tri;
};

// The triangle's rows go to the kernel a batch at a time, so that their start values
// fit in a small array on the stack.
template <VectorKernel kKernel>
void ShadeVectorRows(const SpanContext& ctx, const TriangleSetup& tri,
                     std::span<const SpanRow> rows) {
  const TextureView& texture = ctx.texture;
  // Without a tiled copy the kernel has nothing to sample, so the scalar loop for the same key
  // draws the rows.
  if (texture.tiled.texels == nullptr) return ShadeSpans<VectorKey>(ctx, tri, rows);
  constexpr size_t kBatch = 64;
  VectorRow batch[kBatch];
  const ScalarPart part{ctx, tri};
  VectorTriangle triangle{
      .rows = batch,
      .row_count = 0,
      .row_width = ctx.row_width,
      .depth_step = StepOf(tri.depth),
      .w_step = StepOf(tri.one_over_w),
      .u_step = StepOf(tri.tu_over_w),
      .v_step = StepOf(tri.tv_over_w),
      .tiled = texture.tiled,
      .mask_x = texture.mask_x,
      .mask_y = texture.mask_y,
      .scale_x = static_cast<float>(texture.width) * static_cast<float>(kWeightOne),
      .scale_y = static_cast<float>(texture.height) * static_cast<float>(kWeightOne),
      .modulation = {tri.modulation[0], tri.modulation[1], tri.modulation[2]},
      .white = tri.modulation[0] == kModulationOne && tri.modulation[1] == kModulationOne &&
               tri.modulation[2] == kModulationOne,
      .shade_scalar =
          [](const void* context, const VectorRow& row, int32_t from, int32_t to) {
            // The lambda captures nothing, so it can convert to a plain function pointer; the
            // context and triangle arrive through scalar_context.
            const auto& p = *static_cast<const ScalarPart*>(context);
            ShadeSpanPart<VectorKey>(p.ctx, p.tri,
                                     {row.color_row, row.depth_row, row.y, row.x_begin, row.x_end},
                                     from, to);
          },
      .scalar_context = &part,
  };
  // 150 rows go out as 64, 64 and 22; with no rows the kernel is not called.
  for (size_t first = 0; first < rows.size(); first += kBatch) {
    const size_t count = std::min(kBatch, rows.size() - first);
    for (size_t i = 0; i < count; ++i) {
      const SpanRow& row = rows[first + i];
      // The starts use the same column and rounding as the scalar loop, so a part handed to
      // shade_scalar continues the same planes.
      batch[i] = {
          .color_row = row.color_row,
          .depth_row = row.depth_row,
          .y = row.y,
          .x_begin = row.x_begin,
          .x_end = row.x_end,
          .depth_start = StartAt(tri, tri.depth, row.x_begin, row.y),
          .w_start = StartAt(tri, tri.one_over_w, row.x_begin, row.y),
          .u_start = StartAt(tri, tri.tu_over_w, row.x_begin, row.y),
          .v_start = StartAt(tri, tri.tv_over_w, row.x_begin, row.y),
      };
    }
    triangle.row_count = static_cast<int32_t>(count);
    kKernel(triangle);
  }
}

// The order must follow the enumerators' values, which TableIndex uses; the static_assert in
// InstanceAt enforces it.
constexpr DepthMode kDepthModes[] = {DepthMode::kOff, DepthMode::kLessEqualWrite,
                                     DepthMode::kGeneral};
constexpr Filter kFilters[] = {Filter::kNone, Filter::kPoint, Filter::kBilinear};
constexpr size_t kTableSize = 3 * 3 * 2 * 2;

// A mixed-radix number: kLessEqualWrite (1), kBilinear (2), Gouraud and no colour key give (1 * 3
// + 2) * 2 + 1 = 11, then 11 * 2 + 0 = 22.
constexpr size_t TableIndex(const SpanKey& key) {
  return ((static_cast<size_t>(key.depth) * 3 + static_cast<size_t>(key.filter)) * 2 +
          (key.gouraud ? 1 : 0)) *
             2 +
         (key.color_key ? 1 : 0);
}

// Undoes TableIndex: for 22, 22 / 12 = 1, 22 / 4 % 3 = 2, 22 / 2 % 2 = 1 and 22 % 2 = 0.
template <size_t kIndex>
constexpr SpanFunction InstanceAt() {
  constexpr DepthMode depth = kDepthModes[kIndex / 12];
  constexpr Filter filter = kFilters[kIndex / 4 % 3];
  constexpr bool gouraud = (kIndex / 2 % 2) != 0;
  constexpr bool color_key = (kIndex % 2) != 0;
  static_assert(TableIndex(SpanKey{depth, filter, gouraud, color_key}) == kIndex);
  return &ShadeSpans<FixedKey<depth, filter, gouraud, color_key>>;
}

template <size_t... kIndices>
constexpr std::array<SpanFunction, kTableSize> MakeTable(std::index_sequence<kIndices...>) {
  return {InstanceAt<kIndices>()...};
}

constexpr std::array<SpanFunction, kTableSize> kSpanTable =
    MakeTable(std::make_index_sequence<kTableSize>{});

}  // namespace

bool DepthPasses(int32_t function, uint16_t incoming, uint16_t stored) {
  switch (function) {
    case D3DCMP_NEVER:
      return false;
    case D3DCMP_LESS:
      return incoming < stored;
    case D3DCMP_EQUAL:
      return incoming == stored;
    case D3DCMP_LESSEQUAL:
      return incoming <= stored;
    case D3DCMP_GREATER:
      return incoming > stored;
    case D3DCMP_NOTEQUAL:
      return incoming != stored;
    case D3DCMP_GREATEREQUAL:
      return incoming >= stored;
    default:
      return true;  // D3DCMP_ALWAYS; the device accepts no other value
  }
}

// The width matters only for the vector key. AVX2 needs the run-time check because its
// instructions fault on a processor without them, while SSE2 is part of every x86-64 processor.
SpanFunction SelectSpanFunction(const SpanKey& key, VectorWidth width) {
  if (key == kVectorKey) {
#if QUAVLIN_X86_64
    if (width == VectorWidth::kWidest && ProcessorHasAvx2())
      return &ShadeVectorRows<ShadeVectorRowsAvx2>;
    return &ShadeVectorRows<ShadeVectorRowsSse2>;
#elif QUAVLIN_PORTABLE_VECTORS
    // One kernel, the widest and the narrowest alike.
    (void)width;
    return &ShadeVectorRows<ShadeVectorRowsPortable>;
#else
    (void)width;
#endif
  }
  return kSpanTable[TableIndex(key)];
}

// Takes no key: ctx.key decides during the call, and even the vector key runs in the scalar loop.
SpanFunction GeneralSpanFunction() { return &ShadeSpans<RuntimeKey>; }

}  // namespace dx7::device
