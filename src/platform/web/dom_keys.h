// A browser's key-down events as the DOS key texts a PC keyboard and its BIOS
// would give: what the window host gives for the same keys.
//
// Printable characters come from the event's `key`, so they follow the
// user's layout, Shift and Caps Lock. The event's `code` gives the keys
// without a character: Enter, Esc, Backspace, Tab, the cursor block, F1-F10
// with Shift, Ctrl and Alt, the keypad with NumLock off (its `key` then names
// a cursor key), and Alt with a letter or a key of the digit row. The browser
// keeps what it needs: Ctrl with a letter, the Meta key, F11 and F12.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/pc_services.h"

namespace orbilux {

struct DomKeyEvent {
  std::string_view code;  // KeyboardEvent.code: the key's place, "KeyA", "Numpad8"
  std::string_view key;   // KeyboardEvent.key: "a", "ArrowUp", "Enter" (UTF-8)
  bool shift = false, ctrl = false, alt = false, meta = false;
};

// The key the PC would read for this press; nothing if the PC has none, and
// then the browser may act on it.
std::optional<KeyText> PcKeyFromDom(const DomKeyEvent& event);

}  // namespace orbilux
