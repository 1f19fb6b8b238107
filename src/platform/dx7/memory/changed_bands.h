// Where a frame may differ from the frame shown before it, told without a look at their
// pixels. Both are memories that hold one picture copied over them (held_picture.h) but
// where written since; outside what either wrote they both show the picture, so only
// there can they differ. The program copies its background over the
// back buffer each frame and draws the cube over it: what changes is the cube's old
// place and its new one.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/dx7/memory/held_picture.h"
#include "platform/dx7/records.h"
#include "platform/host/pixel_rect.h"

namespace dx7::memory {

// Few enough that a host hands each to its display with little cost of its own, enough
// to follow a shape that is not a rectangle (measured in bench/NOTES.md).
constexpr size_t kMostChangedBands = 8;

// Sets `bands` to at most kMostChangedBands rectangles, apart and top to bottom, that
// cover every pixel in which a memory holding `now` may differ from one that held
// `before`; none where neither wrote anything. False, with `bands` empty, where that
// cannot be told: where either holds no picture or the two hold different ones.
bool FindChangedBands(const HeldPicture& before, const HeldPicture& now, std::vector<RECT>& bands);

// The frames a display shows, one after another: what each may have changed since the
// one before, in the host's rectangles.
class ShownChanges {
 public:
  // A frame whose memory holds `now` is shown: the bands in which it may differ from the
  // frame shown before it, valid until the next call; nullopt where that cannot be told.
  std::optional<std::span<const host::PixelRect>> Next(const HeldPicture& now);
  // Nothing is known of what was shown before the next frame.
  void Forget() { shown_.Forget(); }

 private:
  HeldPicture shown_;  // what the frame shown last held
  std::vector<RECT> bands_;
  std::vector<host::PixelRect> changed_;
};

}  // namespace dx7::memory
