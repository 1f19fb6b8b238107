// The virtual-key codes of a key event (Event::key_code), by name: the numbers the
// program's platform gave its keys. The hosts' key maps give them, and every tool that
// presses a key for the program presses them.
#pragma once

#include <cstdint>

namespace host::virtual_key {

constexpr int16_t kNone = 0;  // a key that has no code gives no event
constexpr int16_t kBackspace = 8;
constexpr int16_t kTab = 9;
constexpr int16_t kEnter = 13;
constexpr int16_t kShift = 16;
constexpr int16_t kControl = 17;
constexpr int16_t kAlt = 18;
constexpr int16_t kPause = 19;
constexpr int16_t kCapsLock = 20;
constexpr int16_t kEscape = 27;
constexpr int16_t kSpace = 32;
constexpr int16_t kPageUp = 33;
constexpr int16_t kPageDown = 34;
constexpr int16_t kEnd = 35;
constexpr int16_t kHome = 36;
constexpr int16_t kLeft = 37;
constexpr int16_t kUp = 38;
constexpr int16_t kRight = 39;
constexpr int16_t kDown = 40;
constexpr int16_t kPrintScreen = 44;
constexpr int16_t kInsert = 45;
constexpr int16_t kDelete = 46;
constexpr int16_t kLeftWindows = 91;
constexpr int16_t kRightWindows = 92;
constexpr int16_t kApplications = 93;
constexpr int16_t kMultiply = 106;  // the keypad's
constexpr int16_t kAdd = 107;
constexpr int16_t kSubtract = 109;
constexpr int16_t kDecimal = 110;
constexpr int16_t kDivide = 111;
constexpr int16_t kNumLock = 144;
constexpr int16_t kScrollLock = 145;
// The punctuation keys of a US layout, by what they type there.
constexpr int16_t kSemicolon = 186;
constexpr int16_t kEquals = 187;
constexpr int16_t kComma = 188;
constexpr int16_t kMinus = 189;
constexpr int16_t kPeriod = 190;
constexpr int16_t kSlash = 191;
constexpr int16_t kBackquote = 192;
constexpr int16_t kLeftBracket = 219;
constexpr int16_t kBackslash = 220;
constexpr int16_t kRightBracket = 221;
constexpr int16_t kQuote = 222;

// The numbered keys: a letter's code is its capital ('A'..'Z'), a digit's its character
// ('0'..'9'); the keypad's digits and the function keys F1..F24 follow on from these.
constexpr int16_t Letter(char capital) { return static_cast<int16_t>(capital); }
constexpr int16_t Digit(int digit) { return static_cast<int16_t>('0' + digit); }
constexpr int16_t KeypadDigit(int digit) { return static_cast<int16_t>(96 + digit); }
constexpr int16_t FunctionKey(int number) { return static_cast<int16_t>(111 + number); }

}  // namespace host::virtual_key
