#include "platform/host/web/web_keys.h"

#include <gtest/gtest.h>

#include <string_view>

namespace host {
namespace {

// A KeyboardEvent's key (what the key types on the user's layout) and code (its place),
// and the virtual-key code the program must get.
struct KeyCase {
  std::string_view key;
  std::string_view code;
  int16_t virtual_key;
};

TEST(WebVirtualKeyCode, MapsBrowserKeysToTheirVirtualKeyCodes) {
  const KeyCase cases[] = {
      {"Escape", "Escape", 27},
      // Letters follow the layout: the key that types 'a' on a French keyboard sits
      // where a US one has Q.
      {"q", "KeyQ", 81},
      {"Q", "KeyQ", 81},
      {"a", "KeyQ", 65},
      {"z", "KeyZ", 90},
      // Without a Latin letter the key's place names it.
      {"\xD0\xB9", "KeyQ", 81},  // Cyrillic short i
      {"Keya", "Keya", 0},
      // Digits by place, whatever Shift makes them type.
      {"1", "Digit1", 49},
      {"!", "Digit1", 49},
      {"0", "Digit0", 48},
      {"0", "Numpad0", 96},
      {"9", "Numpad9", 105},
      {"F1", "F1", 112},
      {"F12", "F12", 123},
      {"F24", "F24", 135},
      // Numbered names out of range, or not numbers at all.
      {"F25", "F25", 0},
      {"F0", "F0", 0},
      {"Digit10", "Digit10", 0},
      {"1", "Numpad1a", 0},
      {"+", "NumpadAdd", 107},
      {"Enter", "Enter", 13},
      {"Enter", "NumpadEnter", 13},
      {"Shift", "ShiftLeft", 16},
      {"Shift", "ShiftRight", 16},
      {"Control", "ControlRight", 17},
      {"Alt", "AltLeft", 18},
      {" ", "Space", 32},
      {"Backspace", "Backspace", 8},
      {"Tab", "Tab", 9},
      {"ArrowLeft", "ArrowLeft", 37},
      {"ArrowDown", "ArrowDown", 40},
      {"Home", "Home", 36},
      {"PageDown", "PageDown", 34},
      {"Delete", "Delete", 46},
      {"Meta", "MetaLeft", 91},
      {";", "Semicolon", 186},
      {"'", "Quote", 222},
      {"Dead", "BracketLeft", 219},
      {"\xC3\x9F", "Minus", 189},  // German sharp s
      // Keys with no virtual-key code give none.
      {"AudioVolumeMute", "AudioVolumeMute", 0},
      {"Unidentified", "", 0},
      {"", "", 0},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(VirtualKeyCode(c.key, c.code), c.virtual_key)
        << "key \"" << c.key << "\", code \"" << c.code << "\"";
  }
}

}  // namespace
}  // namespace host
