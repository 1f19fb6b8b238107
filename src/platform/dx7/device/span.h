// The pixel loop: depth test, perspective-correct texture and colour, texture x diffuse,
// 5-6-5 store. Written once, as a template on a key that either fixes each feature at
// compile time (the instances the device runs) or reads it at run time (the general
// path, kept so that a test can hold every instance bit-identical to it).
#pragma once

#include <cstdint>
#include <span>

#include "platform/dx7/device/sample.h"
#include "platform/dx7/device/setup.h"
#include "platform/dx7/processor.h"

namespace dx7::device {

enum class DepthMode : uint8_t {
  kOff,             // no test, no write
  kLessEqualWrite,  // the default states, specialised
  kGeneral,         // any D3DCMP function, write as ZWRITEENABLE says
};
enum class Filter : uint8_t { kNone, kPoint, kBilinear };

// Only what changes the code of the loop; values (depth function, texture, target)
// travel in SpanContext.
struct SpanKey {
  DepthMode depth = DepthMode::kOff;
  Filter filter = Filter::kNone;
  bool gouraud = false;
  bool color_key = false;
  bool operator==(const SpanKey&) const = default;
};

struct SpanContext {
  TextureView texture;
  int32_t depth_function = 0;
  bool depth_write = false;
  // Pixels in every row of the target and of the depth buffer: a span may be stored to
  // in whole vectors up to there (memory/surface_memory.h).
  int32_t row_width = 0;
  SpanKey key;  // read by the general path only
};

// A triangle's span on row y, the pixels [x_begin, x_end): the rows of the target and of
// the depth buffer as their memories hand them out for it (memory/surface_memory.h),
// nullptr for the depth buffer where the depth test is off.
struct SpanRow {
  uint16_t* color_row;
  uint16_t* depth_row;
  int32_t y, x_begin, x_end;
};

// Shades the spans of one triangle, all at once, so that what they share is made once.
using SpanFunction = void (*)(const SpanContext& context, const TriangleSetup& tri,
                              std::span<const SpanRow> rows);

// The program's own states, which run a vector kernel on textures with a tiled copy:
// the widest the processor has, or for tests the narrowest: on x86-64 the SSE2 one that
// every x86-64 has; a build without the x86-64 kernels has one, which is both.
constexpr SpanKey kVectorKey{DepthMode::kLessEqualWrite, Filter::kBilinear, false, false};
// Whether the build has a vector kernel (processor.h); without one those states take
// the scalar loop, which needs no tiled copy of the texture.
constexpr bool kHasVectorKernel = QUAVLIN_X86_64 || QUAVLIN_PORTABLE_VECTORS;
enum class VectorWidth : uint8_t { kWidest, kNarrowest };
SpanFunction SelectSpanFunction(const SpanKey& key, VectorWidth width = VectorWidth::kWidest);
SpanFunction GeneralSpanFunction();

bool DepthPasses(int32_t function, uint16_t incoming, uint16_t stored);

}  // namespace dx7::device
