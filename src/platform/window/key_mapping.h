// SDL key events as the DOS key texts a PC keyboard and its BIOS would give.
//
// Printable characters come from SDL's text events, so they follow the
// user's layout, Shift and Caps Lock. The key-down event gives the keys
// without a character: Enter, Esc, Backspace, Tab, the cursor block, F1-F10
// with Shift, Ctrl and Alt, the keypad with NumLock off, and Ctrl or left
// Alt with a letter. Right Alt is left to the layout (AltGr), except with
// Enter and the function keys.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>

#include "platform/pc_services.h"

namespace orbilux {

struct KeyDecision {
  enum class Kind {
    Key,               // deliver `key`; this press types nothing else
    FromText,          // the text event of this press types it
    Nothing,           // no key, and the text of this press is dropped
    ToggleFullscreen,  // Alt+Enter: the host's own
  };
  Kind kind = Kind::Nothing;
  KeyText key;
  friend bool operator==(const KeyDecision&, const KeyDecision&) = default;
};

// What a key-down (or key-repeat) event stands for. `mod` holds SDL's KMOD_*
// bits, with KMOD_NUM for NumLock.
KeyDecision MapKeyDown(SDL_Scancode scancode, SDL_Keycode keycode, uint16_t mod);

// The code page 437 character of a Unicode code point from a text event;
// 0 if it has none (control characters included).
uint8_t Cp437FromCodePoint(char32_t codePoint);

// Decodes one UTF-8 code point at `text`, moves `text` past it; gives
// U+FFFD for a malformed sequence.
char32_t NextCodePoint(const char*& text);

}  // namespace orbilux
