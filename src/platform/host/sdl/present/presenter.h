// One way of showing the program's frames in the window, full-screen or not
// (present_path.h).
#pragma once

#include <string>

#include "platform/host/host.h"

namespace host {

class Presenter {
 public:
  virtual ~Presenter() = default;

  // A frame of the size the display was taken for, letterboxed in black, made ready to
  // be shown: the work before the display takes it, so that the frame-rate cap can hold
  // the hand-over itself to the refresh interval.
  virtual void Prepare(const Frame& frame) = 0;
  // Hands the frame prepared last to the display.
  virtual void Show() = 0;
  // The window has lost what it showed, or changed its size.
  virtual void WindowChanged() {}
  // What it presents through, for the verbose display line.
  virtual std::string Description() const = 0;
};

}  // namespace host
