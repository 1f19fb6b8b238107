// Homogeneous clipping against the near and far planes (0 <= z <= w) and the four side
// planes of a guard band around the viewport.
#pragma once

#include <cstdint>

#include "platform/dx7/device/transform.h"

namespace dx7::device {

// The side planes are |x| <= kGuardBand * w and |y| <= kGuardBand * w. Inside them a
// triangle is drawn unclipped, so the band changes no pixel; it only bounds the screen
// coordinates that setup must hold (setup.h gives the bound).
constexpr float kGuardBand = 8.0f;

enum ClipCode : uint32_t {
  kClipNear = 1u << 0,    // z < 0
  kClipFar = 1u << 1,     // z > w
  kClipLeft = 1u << 2,    // x < -g w
  kClipRight = 1u << 3,   // x > g w
  kClipBottom = 1u << 4,  // y < -g w
  kClipTop = 1u << 5,     // y > g w
  // Not a plane: a coordinate is infinite or NaN, and nothing sensible can be drawn.
  kNonFinite = 1u << 6,
};

constexpr int kClipPlanes = 6;

uint32_t ClipCodeOf(const ClipVertex& v);

// A convex polygon: a triangle clipped by up to six planes gains at most six vertices.
struct ClipPolygon {
  static constexpr int kMaxVertices = 3 + kClipPlanes;
  ClipVertex vertices[kMaxVertices];
  int count = 0;
};

// Clips triangle (a, b, c) against the planes named in `planes`. The polygon keeps the
// triangle's winding. An edge shared by two triangles is cut at the same point in both:
// the new vertex is always computed from the inside end toward the outside end.
void ClipTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, uint32_t planes,
                  ClipPolygon& out);

}  // namespace dx7::device
