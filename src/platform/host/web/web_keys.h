// Browser key events in the terms the program's platform used: virtual-key codes, from a
// KeyboardEvent's `key` (what the key types) and `code` (the key's place on the
// keyboard). Its Shift/Ctrl/Alt bits are host::ModifierMask's.
#pragma once

#include <cstdint>
#include <string_view>

namespace host {

// The virtual-key code of a browser key, or 0 for a key that has none (no event then).
// Letters follow the keyboard layout, as virtual keys do: the key that types 'q' is 'Q'
// (81) wherever it lies; on a layout without Latin letters, the letter of its place.
int16_t VirtualKeyCode(std::string_view key, std::string_view code);

}  // namespace host
