/*
 * Maps SDL key codes to numeric virtual-key codes: runs of keys by adding an offset to the first
 * code of the run, single keys through a constant table searched last. Modifier state is handled
 * apart from the keys, as three flags handed to ModifierMask. Both functions depend on their
 * argument alone.
 */
#include "platform/host/sdl/virtual_keys.h"

#include <utility>

#include "platform/host/host.h"

namespace host {

namespace {

// Keys whose virtual-key codes do not follow from a range.
constexpr std::pair<SDL_Keycode, int16_t> kNamedKeys[] = {
    {SDLK_BACKSPACE, 8},      {SDLK_TAB, 9},           {SDLK_RETURN, 13},
    {SDLK_KP_ENTER, 13},      {SDLK_LSHIFT, 16},       {SDLK_RSHIFT, 16},
    {SDLK_LCTRL, 17},         {SDLK_RCTRL, 17},        {SDLK_LALT, 18},
    {SDLK_RALT, 18},          {SDLK_PAUSE, 19},        {SDLK_CAPSLOCK, 20},
    {SDLK_ESCAPE, 27},        {SDLK_SPACE, 32},        {SDLK_PAGEUP, 33},
    {SDLK_PAGEDOWN, 34},      {SDLK_END, 35},          {SDLK_HOME, 36},
    {SDLK_LEFT, 37},          {SDLK_UP, 38},           {SDLK_RIGHT, 39},
    {SDLK_DOWN, 40},          {SDLK_PRINTSCREEN, 44},  {SDLK_INSERT, 45},
    {SDLK_DELETE, 46},        {SDLK_LGUI, 91},         {SDLK_RGUI, 92},
    {SDLK_APPLICATION, 93},   {SDLK_KP_MULTIPLY, 106}, {SDLK_KP_PLUS, 107},
    {SDLK_KP_MINUS, 109},     {SDLK_KP_PERIOD, 110},   {SDLK_KP_DIVIDE, 111},
    {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SCROLLLOCK, 145},  {SDLK_SEMICOLON, 186},
    {SDLK_EQUALS, 187},       {SDLK_COMMA, 188},       {SDLK_MINUS, 189},
    {SDLK_PERIOD, 190},       {SDLK_SLASH, 191},       {SDLK_BACKQUOTE, 192},
    {SDLK_LEFTBRACKET, 219},  {SDLK_BACKSLASH, 220},   {SDLK_RIGHTBRACKET, 221},
    {SDLK_QUOTE, 222},        {SDLK_KP_0, 96},
};

}  // namespace

int16_t VirtualKeyCode(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<int16_t>('A' + (key - SDLK_a));
  // SDL's digit codes are the characters themselves, so the value passes through unchanged: SDLK_5
  // is 53 and stays 53.
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<int16_t>('0' + (key - SDLK_0));
  // SDL numbers F1..F12 and keypad 1..9 consecutively, but puts F13.. and keypad 0
  // elsewhere: hence the separate ranges and the table entry for keypad 0.
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<int16_t>(112 + (key - SDLK_F1));
  // Carries on from F12 at 123: F13 gives 124 and F24, 11 further, gives 135.
  if (key >= SDLK_F13 && key <= SDLK_F24) return static_cast<int16_t>(124 + (key - SDLK_F13));
  // Gives 97 to 105, just above the 96 that the table holds for keypad 0.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<int16_t>(97 + (key - SDLK_KP_1));
  for (const auto& [sdl_key, code] : kNamedKeys) {
    if (sdl_key == key) return code;
  }
  // Reached by keys outside both the ranges and the table, such as SDLK_VOLUMEUP; no table entry
  // has the code 0, so it cannot be mistaken for a key.
  return 0;
}

int16_t ModifierBits(uint16_t sdl_modifiers) {
  // Comparing with zero accepts either side's key: right Ctrl alone sets only one of KMOD_CTRL's
  // two bits.
  return ModifierMask((sdl_modifiers & KMOD_SHIFT) != 0, (sdl_modifiers & KMOD_CTRL) != 0,
                      (sdl_modifiers & KMOD_ALT) != 0);
}

}  // namespace host
