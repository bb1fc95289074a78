#include "pc/screen.h"

#include <algorithm>
#include <array>

#include "common/utf8.h"
#include "pc/cp437.h"

namespace orbilux {
namespace {

// Columns up to the last one that shows a character; 0 for an empty row.
int UsedColumns(const ScreenMemory& screen, int row) {
  for (int column = kTextColumns; column >= 1; --column) {
    if (!IsBlankCharacter(screen.Cell(row, column).character)) return column;
  }
  return 0;
}

// The text screen's lines, each character as `pointOf` gives it.
template <class PointOf>
size_t WriteLines(const ScreenMemory& screen, char* out, size_t capacity, PointOf pointOf) {
  int lastRow = kTextRows;
  while (lastRow >= 1 && UsedColumns(screen, lastRow) == 0) --lastRow;
  size_t used = 0;
  // Whole characters only: a character that does not fit ends the text.
  const auto put = [&](const char* bytes, size_t length) {
    if (capacity - used < length) return false;
    std::copy(bytes, bytes + length, out + used);
    used += length;
    return true;
  };
  for (int row = 1; row <= lastRow; ++row) {
    const int columns = UsedColumns(screen, row);
    for (int column = 1; column <= columns; ++column) {
      char bytes[kMostUtf8Bytes];
      const size_t length = EncodeUtf8(pointOf(screen.Cell(row, column).character), bytes);
      if (!put(bytes, length)) return used;
    }
    if (!put("\n", 1)) return used;
  }
  return used;
}

}  // namespace

size_t TextScreenAsUtf8(const ScreenMemory& screen, char* out, size_t capacity) {
  // Blanks show as spaces.
  return WriteLines(screen, out, capacity, [](uint8_t character) -> uint32_t {
    return IsBlankCharacter(character) ? 0x20u : kCp437ToUnicode[character];
  });
}

size_t TextScreenAsUtf8(const ScreenMemory& screen, const std::array<char32_t, 256>& glyphs,
                        char* out, size_t capacity) {
  return WriteLines(screen, out, capacity, [&glyphs](uint8_t character) {
    return static_cast<uint32_t>(glyphs[character]);
  });
}

void WriteTextScreen(std::FILE* out, const ScreenMemory& screen) {
  // Every character takes at most three bytes of UTF-8, every row one more.
  std::array<char, kTextScreenUtf8Capacity> text{};
  const size_t length = TextScreenAsUtf8(screen, text.data(), text.size());
  std::fwrite(text.data(), 1, length, out);
  std::fflush(out);
}

}  // namespace orbilux
