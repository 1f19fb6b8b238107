#include "platform/host/web/web_keys.h"

#include <charconv>
#include <utility>

namespace host {

namespace {

// Keys whose virtual-key codes do not follow from a numbered name, by their place.
constexpr std::pair<std::string_view, int16_t> kNamedKeys[] = {
    {"Backspace", 8},
    {"Tab", 9},
    {"Enter", 13},
    {"NumpadEnter", 13},
    {"ShiftLeft", 16},
    {"ShiftRight", 16},
    {"ControlLeft", 17},
    {"ControlRight", 17},
    {"AltLeft", 18},
    {"AltRight", 18},
    {"Pause", 19},
    {"CapsLock", 20},
    {"Escape", 27},
    {"Space", 32},
    {"PageUp", 33},
    {"PageDown", 34},
    {"End", 35},
    {"Home", 36},
    {"ArrowLeft", 37},
    {"ArrowUp", 38},
    {"ArrowRight", 39},
    {"ArrowDown", 40},
    {"PrintScreen", 44},
    {"Insert", 45},
    {"Delete", 46},
    {"MetaLeft", 91},
    {"MetaRight", 92},
    {"ContextMenu", 93},
    {"NumpadMultiply", 106},
    {"NumpadAdd", 107},
    {"NumpadSubtract", 109},
    {"NumpadDecimal", 110},
    {"NumpadDivide", 111},
    {"NumLock", 144},
    {"ScrollLock", 145},
    {"Semicolon", 186},
    {"Equal", 187},
    {"Comma", 188},
    {"Minus", 189},
    {"Period", 190},
    {"Slash", 191},
    {"Backquote", 192},
    {"BracketLeft", 219},
    {"Backslash", 220},
    {"BracketRight", 221},
    {"Quote", 222},
};

// The number after `prefix` in `code` ("F12" -> 12), if it is within first..last.
bool NumberedKey(std::string_view code, std::string_view prefix, int first, int last, int& out) {
  if (!code.starts_with(prefix) || code.size() == prefix.size()) return false;
  const std::string_view digits = code.substr(prefix.size());
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
  return error == std::errc() && end == digits.data() + digits.size() && out >= first &&
         out <= last;
}

bool IsLatinLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

int16_t VirtualKeyCode(std::string_view key, std::string_view code) {
  if (key.size() == 1 && IsLatinLetter(key[0])) {
    return static_cast<int16_t>(key[0] & ~0x20);  // upper case
  }
  int number = 0;
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<int16_t>(code[3]);
  }
  if (NumberedKey(code, "Digit", 0, 9, number)) return static_cast<int16_t>('0' + number);
  if (NumberedKey(code, "Numpad", 0, 9, number)) return static_cast<int16_t>(96 + number);
  if (NumberedKey(code, "F", 1, 24, number)) return static_cast<int16_t>(111 + number);
  for (const auto& [name, virtual_key] : kNamedKeys) {
    if (name == code) return virtual_key;
  }
  return 0;
}

}  // namespace host
