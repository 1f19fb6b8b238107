/*
 * Cuts triangles in homogeneous coordinates, before the divide by w. A plane's index, 0 to 5, ties
 * the functions together: it picks the distance formula, and it is the bit both in a vertex's clip
 * code and in the mask of planes to cut. ClipCodeOf finds the planes a vertex lies outside, the
 * caller ORs the codes of three vertices, and ClipTriangle cuts against just those planes, one
 * after another.
 */
#include "platform/dx7/device/clip.h"

#include <cmath>
#include <utility>

namespace dx7::device {
namespace {

// Signed distance to plane `index`, >= 0 inside.
float PlaneDistance(const ClipVertex& v, int index) {
  switch (index) {
    case 0:
      return v.z;
    case 1:
      return v.w - v.z;
    case 2:
      return v.x + kGuardBand * v.w;
    case 3:
      return kGuardBand * v.w - v.x;
    case 4:
      return v.y + kGuardBand * v.w;
    default:
      return kGuardBand * v.w - v.y;
  }
}

float Lerp(float from, float to, float t) { return from + (to - from) * t; }

// Needs d_in >= 0 and d_out < 0, which keeps the divisor above zero: distances 3 and -1 give t =
// 0.75, three quarters of the way out.
ClipVertex Intersect(const ClipVertex& inside, const ClipVertex& outside, int plane) {
  const float d_in = PlaneDistance(inside, plane);
  const float d_out = PlaneDistance(outside, plane);
  const float t = d_in / (d_in - d_out);
  ClipVertex v;
  v.x = Lerp(inside.x, outside.x, t);
  v.y = Lerp(inside.y, outside.y, t);
  v.z = Lerp(inside.z, outside.z, t);
  v.w = Lerp(inside.w, outside.w, t);
  // Land exactly on the plane that was cut, so that rounding cannot put the new vertex
  // a hair outside it (a far-plane vertex must map to depth 1, not beyond).
  switch (plane) {
    case 0:
      v.z = 0.0f;
      break;
    case 1:
      v.z = v.w;
      break;
    default:
      break;
  }
  v.tu = Lerp(inside.tu, outside.tu, t);
  v.tv = Lerp(inside.tv, outside.tv, t);
  for (int c = 0; c < 3; ++c) v.diffuse[c] = Lerp(inside.diffuse[c], outside.diffuse[c], t);
  return v;
}

}  // namespace

uint32_t ClipCodeOf(const ClipVertex& v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || !std::isfinite(v.w))
    return kNonFinite;
  uint32_t code = 0;
  for (int plane = 0; plane < kClipPlanes; ++plane)
    if (PlaneDistance(v, plane) < 0.0f) code |= 1u << plane;
  return code;
}

void ClipTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, uint32_t planes,
                  ClipPolygon& out) {
  ClipPolygon scratch;
  ClipPolygon* from = &out;
  ClipPolygon* to = &scratch;
  from->vertices[0] = a;
  from->vertices[1] = b;
  from->vertices[2] = c;
  from->count = 3;
  for (int plane = 0; plane < kClipPlanes; ++plane) {
    if ((planes & (1u << plane)) == 0) continue;
    to->count = 0;
    for (int i = 0; i < from->count; ++i) {
      const ClipVertex& current = from->vertices[i];
      const ClipVertex& next = from->vertices[(i + 1) % from->count];
      // A vertex exactly on the plane has distance 0 and counts as inside, as in ClipCodeOf.
      const bool current_in = PlaneDistance(current, plane) >= 0.0f;
      const bool next_in = PlaneDistance(next, plane) >= 0.0f;
      if (current_in) to->vertices[to->count++] = current;
      if (current_in != next_in)
        to->vertices[to->count++] =
            current_in ? Intersect(current, next, plane) : Intersect(next, current, plane);
    }
    // The polygon just cut is the next plane's input, so `from` holds the latest result.
    std::swap(from, to);
    if (from->count < 3) break;
  }
  // After an odd number of cuts the result sits in scratch.
  if (from != &out) out = *from;
  if (out.count < 3) out.count = 0;
}

}  // namespace dx7::device
