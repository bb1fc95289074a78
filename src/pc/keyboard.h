// The PC keyboard as the BIOS's basic keyboard read gave it: which key with
// which shift states types which character, or NUL and a scan code. This is
// the 84-key keyboard's set: keys and combinations only the enhanced 101/102-
// key keyboard added (F11, F12, Ctrl with Up, Alt with the cursor keys, ...)
// give nothing and are dropped. Also the code page 437 conversions of the
// characters the hosts read typed text as (common/utf8.h decodes it).
#pragma once

#include <cstdint>

#include "state/pc_services.h"

namespace orbilux {

// The keys, by what is printed on them. The cursor keys are the keypad's
// keys read with NumLock off (the grey keys of later keyboards read as
// these); the keypad's digit keys follow NumLock.
enum class PcKey : uint8_t {
  None,
  // clang-format off
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Digit0,
  Minus, Equals, LeftBracket, RightBracket, Semicolon, Apostrophe, Grave, Backslash,
  Comma, Period, Slash,
  Enter, Esc, Backspace, Tab, Space,
  Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadPeriod, KeypadStar, KeypadMinus, KeypadPlus,
  // clang-format on
};

struct PcModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool numLock = false;
  bool capsLock = false;
};

// What the BIOS read gives for `key` with `modifiers`; None when it gives
// nothing (the key is dropped). Alt wins over Ctrl, Ctrl over Shift.
KeyText PcKeyText(PcKey key, PcModifiers modifiers);

// F11 and F12 reach no PC program (PcKeyText drops them): they are free for
// the host's own jobs. A host that gives them one checks this first.
constexpr bool IsHostKey(PcKey key) { return key == PcKey::F11 || key == PcKey::F12; }

// Function key n (1..12); None for any other n.
PcKey FunctionKey(int n);

// The key that types an ASCII character on the US layout, and whether Shift
// is needed for it; None for a character no key types (control codes too).
struct TypedKey {
  PcKey key = PcKey::None;
  bool shift = false;
};
TypedKey KeyOfCharacter(char32_t c);

// The code page 437 character of a Unicode code point from typed text; 0 if it
// has none (control characters included).
uint8_t Cp437FromCodePoint(char32_t codePoint);

}  // namespace orbilux
