/*
 * Tracks whether the host's display is held, and numbers each taking so that chains made under an
 * earlier one can be told apart.
 */
#include "platform/dx7/ddraw/display.h"

namespace dx7::ddraw {

void Display::SetExclusive(bool exclusive) {
  if (!exclusive) GiveBack();
  exclusive_ = exclusive;
}

Status Display::TakeMode() {
  if (taken_) return Status::Ok;
  if (!host_.TakeDisplay(kWidth, kHeight)) return Status::NoDisplay;
  taken_ = true;
  ++tenure_;
  // What was shown before this taking says nothing about the screen now.
  changes_.Forget();
  return Status::Ok;
}

void Display::GiveBack() {
  // Makes a repeated call harmless: leaving exclusive use and then destroying the DirectDraw
  // object returns the display once.
  if (!taken_) return;
  taken_ = false;
  host_.GiveBackDisplay();
}

void Display::Present(const ConstPixelView& frame, const memory::HeldPicture& held) {
  host_.Present({frame.data, frame.width, frame.height, frame.pitch, changes_.Next(held)});
}

}  // namespace dx7::ddraw
