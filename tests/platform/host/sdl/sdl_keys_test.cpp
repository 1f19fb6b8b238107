/*
 * Checks how SDL key codes and modifier masks translate into the numbers a host key event carries,
 * with one table of inputs and expected results per function. Both functions are called directly
 * with constants, so no window or event queue is needed.
 */
#include "platform/host/sdl/sdl_keys.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include "platform/host/host.h"

namespace host {
namespace {

struct KeyCase {
  SDL_Keycode key;
  int16_t code;
};

TEST(VirtualKeyCode, MapsSdlKeysToTheirVirtualKeyCodes) {
  // SDL's letter codes are lower case, so SDLK_a (97) must give 65, while digits keep their
  // character value. F12 and F13 both appear because SDL numbers F13 to F24 apart from F1 to F12,
  // yet the expected codes run straight on from 123 to 124.
  const KeyCase cases[] = {
      {SDLK_ESCAPE, 27},
      {SDLK_a, 65},
      {SDLK_q, 81},
      {SDLK_z, 90},
      {SDLK_0, 48},
      {SDLK_9, 57},
      {SDLK_RETURN, 13},
      {SDLK_KP_ENTER, 13},
      {SDLK_SPACE, 32},
      {SDLK_BACKSPACE, 8},
      {SDLK_TAB, 9},
      {SDLK_LEFT, 37},
      {SDLK_UP, 38},
      {SDLK_RIGHT, 39},
      {SDLK_DOWN, 40},
      {SDLK_F1, 112},
      {SDLK_F10, 121},
      {SDLK_F11, 122},
      {SDLK_F12, 123},
      {SDLK_F13, 124},
      {SDLK_F24, 135},
      {SDLK_KP_0, 96},
      {SDLK_KP_1, 97},
      {SDLK_KP_9, 105},
      {SDLK_KP_PLUS, 107},
      {SDLK_LSHIFT, 16},
      {SDLK_RSHIFT, 16},
      {SDLK_LCTRL, 17},
      {SDLK_RALT, 18},
      {SDLK_HOME, 36},
      {SDLK_END, 35},
      {SDLK_PAGEUP, 33},
      {SDLK_PAGEDOWN, 34},
      {SDLK_INSERT, 45},
      {SDLK_DELETE, 46},
      {SDLK_SEMICOLON, 186},
      {SDLK_QUOTE, 222},
      {SDLK_BACKQUOTE, 192},
      // Keys with no virtual-key code give none.
      {SDLK_UNKNOWN, 0},
      {SDLK_MUTE, 0},
      {SDLK_AC_BACK, 0},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(VirtualKeyCode(c.key), c.code) << SDL_GetKeyName(c.key);
}

TEST(ModifierBits, EitherSideOfAModifierSetsItsBitAndLocksSetNone) {
  struct ModifierCase {
    uint16_t sdl;
    int16_t bits;
  };
  // The combined row needs all three bits together, and the last needs unrelated SDL bits dropped,
  // not passed through.
  const ModifierCase cases[] = {
      {KMOD_NONE, 0},
      {KMOD_LSHIFT, kShiftMask},
      {KMOD_RSHIFT, kShiftMask},
      {KMOD_LCTRL, kCtrlMask},
      {KMOD_RCTRL, kCtrlMask},
      {KMOD_LALT, kAltMask},
      {KMOD_RALT, kAltMask},
      {KMOD_LSHIFT | KMOD_RCTRL | KMOD_LALT, kShiftMask | kCtrlMask | kAltMask},
      {KMOD_NUM | KMOD_CAPS | KMOD_GUI | KMOD_MODE, 0},
  };
  for (const ModifierCase& c : cases) EXPECT_EQ(ModifierBits(c.sdl), c.bits) << std::hex << c.sdl;
}

}  // namespace
}  // namespace host
