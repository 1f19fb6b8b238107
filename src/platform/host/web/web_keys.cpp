/*
 * Turns a browser key event into a virtual-key code by a series of tests, the first match winning.
 * What the key types is tried first, for Latin letters only; after that its place decides, first
 * through the numbered names and then through a table. A key that matches nothing gives kNone.
 */
#include "platform/host/web/web_keys.h"

#include <charconv>
#include <utility>

#include "platform/host/virtual_keys.h"

namespace host {

namespace {

using namespace virtual_key;

// Keys whose virtual-key codes do not follow from a numbered name, by their place.
constexpr std::pair<std::string_view, int16_t> kNamedKeys[] = {
    {"Backspace", kBackspace},
    {"Tab", kTab},
    {"Enter", kEnter},
    {"NumpadEnter", kEnter},
    {"ShiftLeft", kShift},
    {"ShiftRight", kShift},
    {"ControlLeft", kControl},
    {"ControlRight", kControl},
    {"AltLeft", kAlt},
    {"AltRight", kAlt},
    {"Pause", kPause},
    {"CapsLock", kCapsLock},
    {"Escape", kEscape},
    {"Space", kSpace},
    {"PageUp", kPageUp},
    {"PageDown", kPageDown},
    {"End", kEnd},
    {"Home", kHome},
    {"ArrowLeft", kLeft},
    {"ArrowUp", kUp},
    {"ArrowRight", kRight},
    {"ArrowDown", kDown},
    {"PrintScreen", kPrintScreen},
    {"Insert", kInsert},
    {"Delete", kDelete},
    {"MetaLeft", kLeftWindows},
    {"MetaRight", kRightWindows},
    {"ContextMenu", kApplications},
    {"NumpadMultiply", kMultiply},
    {"NumpadAdd", kAdd},
    {"NumpadSubtract", kSubtract},
    {"NumpadDecimal", kDecimal},
    {"NumpadDivide", kDivide},
    {"NumLock", kNumLock},
    {"ScrollLock", kScrollLock},
    {"Semicolon", kSemicolon},
    {"Equal", kEquals},
    {"Comma", kComma},
    {"Minus", kMinus},
    {"Period", kPeriod},
    {"Slash", kSlash},
    {"Backquote", kBackquote},
    {"BracketLeft", kLeftBracket},
    {"Backslash", kBackslash},
    {"BracketRight", kRightBracket},
    {"Quote", kQuote},
};

// The number after `prefix` in `code` ("F12" -> 12), if it is within first..last.
bool NumberedKey(std::string_view code, std::string_view prefix, int first, int last, int& out) {
  // A bare prefix has no number to read, so it is refused here.
  if (!code.starts_with(prefix) || code.size() == prefix.size()) return false;
  const std::string_view digits = code.substr(prefix.size());
  // The whole rest must be digits, which is why the end is checked too. `out` may be changed even
  // when the answer is false: "F25" stores 25 and then fails the range.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
  return error == std::errc() && end == digits.data() + digits.size() && out >= first &&
         out <= last;
}

bool IsLatinLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

int16_t VirtualKeyCode(std::string_view key, std::string_view code) {
  // Clearing bit 0x20 makes 'q' (0x71) into 'Q' (0x51, 81) and leaves capitals alone. Longer names
  // such as "Enter" fail the size test.
  if (key.size() == 1 && IsLatinLetter(key[0]))
    return Letter(static_cast<char>(key[0] & ~0x20));  // upper case
  int number = 0;
  // Reached when the key types no Latin letter: a Cyrillic letter on "KeyQ" still gives 81.
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
    return Letter(code[3]);
  if (NumberedKey(code, "Digit", 0, 9, number)) return Digit(number);
  // "Numpad7" gives 96 + 7 = 103, while "NumpadAdd" has no digits and goes on to the table.
  if (NumberedKey(code, "Numpad", 0, 9, number)) return KeypadDigit(number);
  if (NumberedKey(code, "F", 1, 24, number)) return FunctionKey(number);
  for (const auto& [name, named_code] : kNamedKeys)
    if (name == code) return named_code;
  return kNone;
}

}  // namespace host
