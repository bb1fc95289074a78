// The headless keyboard: a script of "FRAME KEY" lines.
//
// FRAME 0 is typed before the start prompt: the first such key answers it and
// the rest wait in the type-ahead buffer. FRAME n >= 1 puts the key into the
// buffer at the start of frame n. Lines may come in any order; keys are
// applied by frame, and keys of one frame in the order of their lines. A full
// buffer (15 keys) drops further keys, as a BIOS does.
//
// KEY is one printable character (case matters: "q" and "Q" are different
// keys, though both quit), or a name (any case): up down left right, enter esc
// space tab backspace, f1..f10, alt-f1..alt-f10, or nul:N for NUL and scan
// code N (0..255), or char:N for the one character of code N (1..255). A line whose first non-blank
// character is '#' is a comment; blank lines are ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc_services.h"

namespace orbilux {

struct KeyEvent {
  int64_t frame = 0;
  KeyText key;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// The key a name or a single character stands for; nothing if unknown.
std::optional<KeyText> KeyFromName(std::string_view name);

// Parses a whole script. On success fills `events` (ordered by frame, stable)
// and returns an empty text; otherwise returns "NAME:LINE: why".
[[nodiscard]] std::string ParseKeyScript(std::string_view text, std::string_view name,
                                         std::vector<KeyEvent>& events);

}  // namespace orbilux
