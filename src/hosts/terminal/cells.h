// A terminal cell as the host draws it, the largest screen it handles, and
// what the text's characters are written as.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

namespace orbilux {

// Larger terminals are used up to this size; the rest stays blank.
inline constexpr int kMaxTerminalColumns = 400;
inline constexpr int kMaxTerminalRows = 200;
inline constexpr int kMaxCells = kMaxTerminalColumns * kMaxTerminalRows;

struct Cell {
  char32_t glyph = U' ';
  uint8_t foreground = 7;  // palette index 0..15
  uint8_t background = 0;  // palette index 0..15; 0 is black, never the terminal's own
  // Always 0: no byte of a cell is padding, so rows of cells compare as bytes.
  uint16_t zero = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};
static_assert(std::has_unique_object_representations_v<Cell>);

inline constexpr Cell kBlankCell{};

// The glyph each code page 437 character of the text screen and the page's
// text is written as: the blank characters as a space, the rest as a code
// point the terminal can show.
using TextGlyphs = std::array<char32_t, 256>;

}  // namespace orbilux
