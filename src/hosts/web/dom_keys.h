// A browser's key-down events as the PC keys they stand for, read through
// the PC keyboard's table: what the window host gives for the same keys.
//
// A character typed without Ctrl or Alt comes from the event's `key`, so it
// follows the user's layout, Shift and Caps Lock. Every other key goes by the
// event's `code`, the key's place, with the event's Shift, Ctrl and Alt; Ctrl
// with a key of the layout's letters, digits or signs takes the layout's key.
// The keypad's digits follow NumLock, which the event's `key` shows: a digit
// with NumLock on, a cursor key's name with it off. Ctrl and Alt together
// are AltGr on many layouts and type the layout's character.
//
// The browser keeps what it needs: the Meta key, Ctrl with a letter or digit
// (its shortcuts), and F11 and F12, which no PC program reads; the page takes
// Alt+Enter and F11 for fullscreen, as the window takes Alt+Enter.
#pragma once

#include <optional>
#include <string_view>

#include "pc/keyboard.h"
#include "state/pc_services.h"

namespace orbilux {

struct DomKeyEvent {
  std::string_view code;  // KeyboardEvent.code: the key's place, "KeyA", "Numpad8"
  std::string_view key;   // KeyboardEvent.key: "a", "ArrowUp", "Enter" (UTF-8)
  bool shift = false, ctrl = false, alt = false, meta = false;
};

// The PC key at a DOM code's place; None for a key the PC has not.
PcKey PcKeyOfDomCode(std::string_view code);

// The key the PC reads for this press; nothing if it reads none, and then
// the browser may act on the press.
std::optional<KeyText> PcKeyFromDom(const DomKeyEvent& event);

}  // namespace orbilux
