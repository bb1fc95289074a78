// SDL key events as the PC keys they stand for, read through the PC
// keyboard's table.
//
// Printable characters come from SDL's text events, so they follow the
// user's layout, Shift and Caps Lock. The key-down event gives the keys
// without a character and every key held with Ctrl or Alt. Ctrl with a key
// of the layout's letters, digits or punctuation takes the layout's key; left
// Alt takes the key's place. Right Alt is left to the layout (AltGr), except
// with Enter and the function keys.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>

#include "pc/keyboard.h"
#include "state/pc_services.h"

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

// The PC key at an SDL key's place; None for a key the PC has not. F11 and
// F12 give Nothing from MapKeyDown: a host that wants them checks
// IsHostKey(PcKeyOfScancode(scancode)) first.
PcKey PcKeyOfScancode(SDL_Scancode scancode);

// What a key-down (or key-repeat) event stands for. `mod` holds SDL's KMOD_*
// bits, with KMOD_NUM for NumLock and KMOD_CAPS for Caps Lock.
KeyDecision MapKeyDown(SDL_Scancode scancode, SDL_Keycode keycode, uint16_t mod);

}  // namespace orbilux
