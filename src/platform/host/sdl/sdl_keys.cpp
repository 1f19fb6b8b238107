/*
 * Turns SDL key codes into virtual-key codes by offset where both numberings run in step, and by a
 * search of a constant table for the rest. Modifier state takes a separate path: it is reduced to
 * three yes-or-no answers, which ModifierMask packs into bits. Nothing here keeps state, so calls
 * may come in any order.
 */
#include "platform/host/sdl/sdl_keys.h"

#include <utility>

#include "platform/host/host.h"
#include "platform/host/virtual_keys.h"

namespace host {

namespace {

using namespace virtual_key;

// Keys whose virtual-key codes do not follow from a range.
constexpr std::pair<SDL_Keycode, int16_t> kNamedKeys[] = {
    {SDLK_BACKSPACE, kBackspace},
    {SDLK_TAB, kTab},
    {SDLK_RETURN, kEnter},
    {SDLK_KP_ENTER, kEnter},
    {SDLK_LSHIFT, kShift},
    {SDLK_RSHIFT, kShift},
    {SDLK_LCTRL, kControl},
    {SDLK_RCTRL, kControl},
    {SDLK_LALT, kAlt},
    {SDLK_RALT, kAlt},
    {SDLK_PAUSE, kPause},
    {SDLK_CAPSLOCK, kCapsLock},
    {SDLK_ESCAPE, kEscape},
    {SDLK_SPACE, kSpace},
    {SDLK_PAGEUP, kPageUp},
    {SDLK_PAGEDOWN, kPageDown},
    {SDLK_END, kEnd},
    {SDLK_HOME, kHome},
    {SDLK_LEFT, kLeft},
    {SDLK_UP, kUp},
    {SDLK_RIGHT, kRight},
    {SDLK_DOWN, kDown},
    {SDLK_PRINTSCREEN, kPrintScreen},
    {SDLK_INSERT, kInsert},
    {SDLK_DELETE, kDelete},
    {SDLK_LGUI, kLeftWindows},
    {SDLK_RGUI, kRightWindows},
    {SDLK_APPLICATION, kApplications},
    {SDLK_KP_MULTIPLY, kMultiply},
    {SDLK_KP_PLUS, kAdd},
    {SDLK_KP_MINUS, kSubtract},
    {SDLK_KP_PERIOD, kDecimal},
    {SDLK_KP_DIVIDE, kDivide},
    {SDLK_NUMLOCKCLEAR, kNumLock},
    {SDLK_SCROLLLOCK, kScrollLock},
    {SDLK_SEMICOLON, kSemicolon},
    {SDLK_EQUALS, kEquals},
    {SDLK_COMMA, kComma},
    {SDLK_MINUS, kMinus},
    {SDLK_PERIOD, kPeriod},
    {SDLK_SLASH, kSlash},
    {SDLK_BACKQUOTE, kBackquote},
    {SDLK_LEFTBRACKET, kLeftBracket},
    {SDLK_BACKSLASH, kBackslash},
    {SDLK_RIGHTBRACKET, kRightBracket},
    {SDLK_QUOTE, kQuote},
    {SDLK_KP_0, KeypadDigit(0)},
};

}  // namespace

int16_t VirtualKeyCode(SDL_Keycode key) {
  // SDL's letter codes are the lowercase characters, the virtual-key codes the capitals: SDLK_c
  // (99) is 2 past SDLK_a, which gives 'C' (67).
  if (key >= SDLK_a && key <= SDLK_z) return Letter(static_cast<char>('A' + (key - SDLK_a)));
  if (key >= SDLK_0 && key <= SDLK_9) return Digit(key - SDLK_0);
  // SDL numbers F1..F12 and keypad 1..9 consecutively, but puts F13.. and keypad 0
  // elsewhere: hence the separate ranges and the table entry for keypad 0.
  if (key >= SDLK_F1 && key <= SDLK_F12) return FunctionKey(1 + (key - SDLK_F1));
  if (key >= SDLK_F13 && key <= SDLK_F24) return FunctionKey(13 + (key - SDLK_F13));
  // Keypad 0 comes right after keypad 9 in SDL's order, so stretching this range to take it in
  // would ask for digit 10.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return KeypadDigit(1 + (key - SDLK_KP_1));
  // Each SDL key has one entry, so the order of the table does not matter. Several keys may share
  // a code, as both Shift keys do, so a code cannot be turned back into one key.
  for (const auto& [sdl_key, code] : kNamedKeys)
    if (sdl_key == key) return code;
  return kNone;
}

int16_t ModifierBits(uint16_t sdl_modifiers) {
  // Each KMOD mask holds a left and a right bit, so the test is for any bit set: right Shift alone
  // (2 of mask 3) counts. Caps Lock and Num Lock bits are dropped.
  return ModifierMask((sdl_modifiers & KMOD_SHIFT) != 0, (sdl_modifiers & KMOD_CTRL) != 0,
                      (sdl_modifiers & KMOD_ALT) != 0);
}

}  // namespace host
