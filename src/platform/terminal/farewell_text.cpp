/*
 * Renders the text screen as UTF-8 lines, without the blank right end of each row and the blank
 * rows at the bottom. Blank cells and rows before the last used one are kept, so the layout holds.
 * When the buffer runs out, the text stops after the last whole character that fitted and the
 * length so far is returned.
 */
#include "platform/terminal/farewell_text.h"

#include <algorithm>

#include "platform/pc/cp437.h"

namespace orbilux {
namespace {

int UsedColumns(const ScreenMemory& screen, int row) {
  for (int column = kTextColumns; column >= 1; --column) {
    if (!IsBlankCharacter(screen.Cell(row, column).character)) return column;
  }
  return 0;
}

// `point` as UTF-8 (the glyphs are below U+10000: at most three bytes).
size_t EncodeUtf8(char32_t point, char* bytes) {
  if (point < 0x80) {
    bytes[0] = static_cast<char>(point);
    return 1;
  }
  if (point < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | point >> 6);
    bytes[1] = static_cast<char>(0x80 | (point & 0x3F));
    return 2;
  }
  // U+2588, for example, becomes E2 96 88.
  bytes[0] = static_cast<char>(0xE0 | point >> 12);
  bytes[1] = static_cast<char>(0x80 | (point >> 6 & 0x3F));
  bytes[2] = static_cast<char>(0x80 | (point & 0x3F));
  return 3;
}

}  // namespace

size_t FarewellText(const ScreenMemory& screen, const TextGlyphs& glyphs, char* out,
                    size_t capacity) {
  int lastRow = kTextRows;
  while (lastRow >= 1 && UsedColumns(screen, lastRow) == 0) --lastRow;
  size_t used = 0;
  const auto put = [&](const char* bytes, size_t length) {
    // used never exceeds capacity, so this subtraction cannot wrap. A glyph goes in whole or not
    // at all, which keeps a UTF-8 sequence from being cut.
    if (capacity - used < length) return false;
    std::copy(bytes, bytes + length, out + used);
    used += length;
    return true;
  };
  for (int row = 1; row <= lastRow; ++row) {
    const int columns = UsedColumns(screen, row);
    for (int column = 1; column <= columns; ++column) {
      char bytes[3];
      const size_t length = EncodeUtf8(glyphs[screen.Cell(row, column).character], bytes);
      if (!put(bytes, length)) return used;
    }
    if (!put("\n", 1)) return used;
  }
  return used;
}

}  // namespace orbilux
