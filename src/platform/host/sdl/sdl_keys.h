// SDL key events in the terms the program's platform used: virtual-key codes and its
// Shift/Ctrl/Alt bits.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>

namespace host {

// The virtual-key code of an SDL key, or 0 for a key that has none (no event then).
// Letters follow the keyboard layout, as virtual keys do: the key that types 'q' is
// 'Q' (81) whatever its position.
int16_t VirtualKeyCode(SDL_Keycode key);

// kShiftMask | kCtrlMask | kAltMask for SDL's modifier state; left and right alike.
int16_t ModifierBits(uint16_t sdl_modifiers);

}  // namespace host
