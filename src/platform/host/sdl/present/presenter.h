// One way of showing the program's frames in the window, full-screen or not
// (present_path.h).
#pragma once

#include <string>

#include "platform/host/host.h"

namespace host {

class Presenter {
 public:
  virtual ~Presenter() = default;

  // Shows a frame of the size the display was taken for, letterboxed in black.
  virtual void Present(const Frame& frame) = 0;
  // The window has lost what it showed, or changed its size.
  virtual void WindowChanged() {}
  // What it presents through, for the verbose display line.
  virtual std::string Description() const = 0;
};

}  // namespace host
