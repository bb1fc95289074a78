// A terminal cell as the host draws it, and the largest screen it handles.
#pragma once

#include <cstdint>

namespace orbilux {

// Larger terminals are used up to this size; the rest stays blank.
inline constexpr int kMaxTerminalColumns = 400;
inline constexpr int kMaxTerminalRows = 200;
inline constexpr int kMaxCells = kMaxTerminalColumns * kMaxTerminalRows;

struct Cell {
  char32_t glyph = U' ';
  uint8_t foreground = 7;  // palette index 0..15
  uint8_t background = 0;  // palette index 0..15; 0 is black, never the terminal's own
  friend bool operator==(const Cell&, const Cell&) = default;
};

inline constexpr Cell kBlankCell{};

}  // namespace orbilux
