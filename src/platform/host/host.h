// The outside world as the platform sees it: a display to present 16-bit frames on,
// window events, a tone generator and a way to show an error. sdl/ is the desktop's,
// web/ the browser page's, headless/ the one for recording and tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/host/pixel_rect.h"
#include "platform/host/virtual_keys.h"

namespace host {

// One RGB 5-6-5 frame; `pitch` counts pixels.
struct Frame {
  const uint16_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t pitch = 0;
  // Where it may differ from the frame presented to this host before it: every pixel
  // that changed lies in one of these rectangles (none where nothing did). Nothing where
  // the sender cannot tell, and any pixel may have changed. Valid during Present only.
  std::optional<std::span<const PixelRect>> changed = std::nullopt;
};

// Modifier bits of a key event.
constexpr int16_t kShiftMask = 1;
constexpr int16_t kCtrlMask = 2;
constexpr int16_t kAltMask = 4;

// The modifier bits of a key event, from which modifiers are down.
constexpr int16_t ModifierMask(bool shift, bool ctrl, bool alt) {
  return static_cast<int16_t>((shift ? kShiftMask : 0) | (ctrl ? kCtrlMask : 0) |
                              (alt ? kAltMask : 0));
}

// An icon image as 0xAARRGGBB pixels, top row first.
struct IconPixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;
};

// How the program's window looks, as its form was designed.
struct WindowLook {
  std::string caption;
  bool show_in_taskbar = true;
  std::vector<IconPixels> icon;  // the same picture at each size, largest first
};

struct Event {
  enum class Kind { KeyDown, CloseRequest };
  Kind kind = Kind::KeyDown;
  int16_t key_code = 0;   // virtual-key code (virtual_keys.h)
  int16_t modifiers = 0;  // kShiftMask | kCtrlMask | kAltMask
};

class Host {
 public:
  virtual ~Host() = default;

  // The look of the windows that TakeDisplay makes from now on; the run time hands it
  // over when it creates the start-up form. Hosts without a window ignore it.
  virtual void SetWindowLook(const WindowLook& look) = 0;

  // Takes the display for a width x height picture. False, with LastError() saying
  // why, when there is no display to take.
  [[nodiscard]] virtual bool TakeDisplay(int width, int height) = 0;
  // Shows a frame; waits for the vertical refresh where there is one.
  virtual void Present(const Frame& frame) = 0;
  // Safe to call at any time, also twice or before TakeDisplay.
  virtual void GiveBackDisplay() = 0;

  // Appends the window events that have arrived since the last call.
  virtual void PollEvents(std::vector<Event>& events) = 0;

  // Plays a sine tone and returns when it has ended; takes the duration even when
  // there is nothing to play it on.
  virtual void PlayTone(int hz, int ms) = 0;

  // Shows an error to the user where a display exists (a message box); no-op otherwise.
  virtual void ShowError(const std::string& title, const std::string& text) = 0;

  // The folder that holds the program file, exactly as the system names it; nothing,
  // with LastError() saying why, when it cannot be found.
  virtual std::optional<std::filesystem::path> ProgramFolder() = 0;

  virtual std::string LastError() const = 0;
};

}  // namespace host
