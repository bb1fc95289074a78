/*
 * Turns SDL key presses and UTF-8 text into the codes a PC program reads. MapKeyDown settles a
 * press by its place, its layout letter and the modifiers; FromText in its answer means that the
 * character is to come from typed text. For such text, NextCodePoint takes one code point at a
 * time from a string and Cp437FromCodePoint finds its byte in code page 437. Nothing is kept
 * between calls.
 */
#include "platform/window/key_mapping.h"

#include <array>

#include "platform/pc/cp437.h"

namespace orbilux {
namespace {

using Kind = KeyDecision::Kind;

constexpr KeyDecision Deliver(KeyText key) { return {Kind::Key, key}; }
constexpr KeyDecision Extended(uint8_t scan) { return Deliver(KeyText::Extended(scan)); }
constexpr KeyDecision Char(uint8_t c) { return Deliver(KeyText::Char(static_cast<char>(c))); }
constexpr KeyDecision FromText() { return {Kind::FromText, {}}; }
constexpr KeyDecision Nothing() { return {Kind::Nothing, {}}; }

// PC scan codes of the letter keys A..Z, by their place on the keyboard:
// Alt with a letter gives NUL and these.
constexpr std::array<uint8_t, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                 36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                 31, 20, 22, 47, 17, 45, 21, 44};

// The cursor block with its Ctrl forms (0: the same as without Ctrl).
struct CursorKey {
  SDL_Scancode sdl;
  uint8_t scan;
  uint8_t ctrlScan;
};
constexpr std::array<CursorKey, 10> kCursorKeys = {{
    {SDL_SCANCODE_UP, scan::kUp, 0},
    {SDL_SCANCODE_DOWN, scan::kDown, 0},
    {SDL_SCANCODE_LEFT, scan::kLeft, 115},
    {SDL_SCANCODE_RIGHT, scan::kRight, 116},
    {SDL_SCANCODE_HOME, scan::kHome, 119},
    {SDL_SCANCODE_END, scan::kEnd, 117},
    {SDL_SCANCODE_PAGEUP, scan::kPageUp, 132},
    {SDL_SCANCODE_PAGEDOWN, scan::kPageDown, 118},
    {SDL_SCANCODE_INSERT, scan::kInsert, 0},
    {SDL_SCANCODE_DELETE, scan::kDelete, 0},
}};

// The keypad with NumLock off: the cursor keys printed on it (0: none, the 5).
struct KeypadKey {
  SDL_Scancode sdl;
  uint8_t scan;
};
constexpr std::array<KeypadKey, 11> kKeypadKeys = {{
    {SDL_SCANCODE_KP_7, scan::kHome},
    {SDL_SCANCODE_KP_8, scan::kUp},
    {SDL_SCANCODE_KP_9, scan::kPageUp},
    {SDL_SCANCODE_KP_4, scan::kLeft},
    {SDL_SCANCODE_KP_5, 0},
    {SDL_SCANCODE_KP_6, scan::kRight},
    {SDL_SCANCODE_KP_1, scan::kEnd},
    {SDL_SCANCODE_KP_2, scan::kDown},
    {SDL_SCANCODE_KP_3, scan::kPageDown},
    {SDL_SCANCODE_KP_0, scan::kInsert},
    {SDL_SCANCODE_KP_PERIOD, scan::kDelete},
}};

// `index` is 0 for F1 to 9 for F10. With several modifiers held, Alt wins over Ctrl and Ctrl over
// Shift.
KeyDecision FunctionKey(int index, uint16_t mod) {
  const auto i = static_cast<uint8_t>(index);
  if ((mod & KMOD_ALT) != 0) return Extended(static_cast<uint8_t>(scan::kAltF1 + i));
  if ((mod & KMOD_CTRL) != 0) return Extended(static_cast<uint8_t>(scan::kCtrlF1 + i));
  if ((mod & KMOD_SHIFT) != 0) return Extended(static_cast<uint8_t>(scan::kShiftF1 + i));
  return Extended(static_cast<uint8_t>(scan::kF1 + i));
}

// Alt with a key of the digit row: 1..9, 0, minus and equals give 120..131.
KeyDecision AltDigitRow(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
    // SDL numbers the row 1..9 and then 0, so 1 gives 120 and 0, nine places on, gives 129.
    return Extended(static_cast<uint8_t>(120 + (scancode - SDL_SCANCODE_1)));
  }
  if (scancode == SDL_SCANCODE_MINUS) return Extended(130);
  if (scancode == SDL_SCANCODE_EQUALS) return Extended(131);
  return Nothing();
}

}  // namespace

// The order of the tests matters: the keys named first are settled before the general Alt and Ctrl
// rules, so Ctrl with Left gives its own code and does not end in Nothing.
KeyDecision MapKeyDown(SDL_Scancode scancode, SDL_Keycode keycode, uint16_t mod) {
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool anyAlt = (mod & KMOD_ALT) != 0;
  const bool leftAlt = (mod & KMOD_LALT) != 0;

  switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      if (anyAlt) return {Kind::ToggleFullscreen, {}};
      return Char(ctrl ? 10 : 13);
    case SDL_SCANCODE_ESCAPE: return Char(27);
    case SDL_SCANCODE_BACKSPACE: return Char(ctrl ? 127 : 8);
    case SDL_SCANCODE_TAB: return shift ? Extended(15) : Char(9);
    default: break;
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    return FunctionKey(scancode - SDL_SCANCODE_F1, mod);
  }
  for (const CursorKey& key : kCursorKeys) {
    if (key.sdl != scancode) continue;
    // Ctrl with Left gives 115; Ctrl with Up has 0 in the table and gives the plain kUp.
    return Extended(ctrl && key.ctrlScan != 0 ? key.ctrlScan : key.scan);
  }
  for (const KeypadKey& key : kKeypadKeys) {
    if (key.sdl != scancode) continue;
    // Shift turns the keypad over, as NumLock does.
    const bool digits = ((mod & KMOD_NUM) != 0) != shift;
    // NumLock or Shift alone gives digits; both together, or neither, give the cursor keys.
    if (digits) return FromText();
    return key.scan == 0 ? Nothing() : Extended(key.scan);
  }
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z && leftAlt) {
    // Only left Alt counts here. Right Alt is AltGr on many layouts, so without Ctrl it goes on to
    // FromText and its characters can still be typed.
    return Extended(kLetterScan[static_cast<size_t>(scancode - SDL_SCANCODE_A)]);
  }
  // Ctrl with a letter of the layout gives its control code 1..26.
  if (ctrl && !leftAlt && keycode >= SDLK_a && keycode <= SDLK_z) {
    // For Ctrl with C, 99 - 97 + 1 gives 3.
    return Char(static_cast<uint8_t>(keycode - SDLK_a + 1));
  }
  if (leftAlt) return AltDigitRow(scancode);
  if (ctrl) return Nothing();
  return FromText();
}

// Gives 0 when there is no byte for the character, and for control codes, so the caller must test
// for 0.
uint8_t Cp437FromCodePoint(char32_t codePoint) {
  if (codePoint < 0x20 || codePoint == 0x7F) return 0;
  if (codePoint < 0x7F) return static_cast<uint8_t>(codePoint);
  for (size_t c = 0x80; c < kCp437ToUnicode.size(); ++c) {
    if (kCp437ToUnicode[c] == codePoint) return static_cast<uint8_t>(c);
  }
  return 0;
}

// Moves `text` past what it read, at least one byte. At the ending zero it would step beyond the
// string, so the caller must stop there first.
char32_t NextCodePoint(const char*& text) {
  constexpr char32_t kBad = 0xFFFD;
  const auto lead = static_cast<unsigned char>(*text++);
  if (lead < 0x80) return lead;
  int more = 0;
  char32_t value = 0;
  if ((lead & 0xE0) == 0xC0) {
    more = 1;
    value = lead & 0x1Fu;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2;
    value = lead & 0x0Fu;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3;
    value = lead & 0x07u;
  } else {
    return kBad;
  }
  for (int i = 0; i < more; ++i) {
    const auto next = static_cast<unsigned char>(*text);
    // The byte that breaks the sequence is not consumed: the next call starts at it, and an ending
    // zero is not passed.
    if ((next & 0xC0) != 0x80) return kBad;
    // For the bytes C3 A9 the lead leaves 3, and 3 << 6 | 0x29 gives 0xE9.
    value = (value << 6) | (next & 0x3Fu);
    ++text;
  }
  return value;
}

}  // namespace orbilux
