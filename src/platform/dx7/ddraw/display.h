// The display as one DirectDraw object holds it: the cooperative level asked for, the
// mode taken from the host, and every hand-back since. Surfaces of a flipping chain
// keep this alive and ask it, before each flip, whether the display they were made for
// is still theirs.
#pragma once

#include <cstdint>

#include "platform/dx7/memory/changed_bands.h"
#include "platform/dx7/memory/held_picture.h"
#include "platform/dx7/pixel_view.h"
#include "platform/dx7/status.h"
#include "platform/host/host.h"

namespace dx7::ddraw {

class Display {
 public:
  // The one mode the software display offers.
  static constexpr int32_t kWidth = 800;
  static constexpr int32_t kHeight = 600;
  static constexpr int32_t kBitsPerPixel = 16;

  explicit Display(host::Host& host) : host_(host) {}
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  bool exclusive() const { return exclusive_; }
  // Leaving exclusive use gives the display back.
  void SetExclusive(bool exclusive);

  // Takes the display from the host; a second call keeps what the first took.
  Status TakeMode();
  bool mode_taken() const { return taken_; }

  // Each taking of the display is one tenure; a flipping chain belongs to the tenure
  // it was made in and is lost once that tenure ends.
  uint64_t tenure() const { return tenure_; }
  bool Holds(uint64_t tenure) const { return taken_ && tenure == tenure_; }

  void GiveBack();
  // Shows `frame`, whose memory holds `held`; with it go the parts in which it may differ
  // from the frame shown before, where that can be told.
  void Present(const ConstPixelView& frame, const memory::HeldPicture& held);

 private:
  host::Host& host_;
  bool exclusive_ = false;
  bool taken_ = false;
  uint64_t tenure_ = 0;
  // What each frame changed; nothing known before the first of a tenure.
  memory::ShownChanges changes_;
};

}  // namespace dx7::ddraw
