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
// code N (0..255), or char:N for the one character of code N (1..255). A line
// whose first non-blank character is '#' is a comment; blank lines are
// ignored. A leading UTF-8 byte order mark is skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "state/pc_services.h"

namespace orbilux {

struct KeyEvent {
  int64_t frame = 0;
  KeyText key;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// The last frame a key line (or the frame limit) may name: a billion frames,
// about half a year at 70 Hz. Frame numbers and the clock times derived from
// them stay far inside 64 bits.
inline constexpr int64_t kLastFrame = 1'000'000'000;
// The largest key script read; 64 MiB holds millions of lines.
inline constexpr size_t kKeyScriptLimit = size_t{64} << 20;

// The key a name or a single character stands for; nothing if unknown.
std::optional<KeyText> KeyFromName(std::string_view name);

// Parses a whole script: its keys ordered by frame (stable), or the Usage
// error "NAME:LINE: why", the bytes of the script shown printable and cut
// short.
Result<std::vector<KeyEvent>> ParseKeyScript(std::string_view text, std::string_view name);

// Reads (at most kKeyScriptLimit bytes, see ReadBounded) and parses the
// script in the file `path`, standard input for "-". A file that cannot be
// read is the Usage error "cannot read the key script PATH: why".
Result<std::vector<KeyEvent>> LoadKeyScript(const std::string& path);

}  // namespace orbilux
