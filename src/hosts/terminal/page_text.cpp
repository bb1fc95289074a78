#include "hosts/terminal/page_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace orbilux {
namespace {

constexpr Cell kTextBackground{U' ', 15, 0};

// A line of the page's text with nothing printed on it.
constexpr std::array<int16_t, kTextColumns> kNoTextLine = [] {
  std::array<int16_t, kTextColumns> line{};
  line.fill(kNoText);
  return line;
}();

// The picture cell that pixel `pixel` of `pixels` falls into, of `cells`.
int CellOf(int pixel, int pixels, int cells) {
  return static_cast<int>(int64_t{pixel} * cells / pixels);
}

}  // namespace

void DrawPageText(const PageText& text, const TextGlyphs& glyphs, int columns, int rows, Cell* out,
                  int stride) {
  if (columns <= 0 || rows <= 0) return;
  for (int row = 0; row < kTextRows; ++row) {
    const int16_t* line = text.data() + row * kTextColumns;
    // Most lines have nothing printed: they are passed over whole.
    if (std::memcmp(line, kNoTextLine.data(), sizeof kNoTextLine) == 0) continue;
    for (int column = 0; column < kTextColumns;) {
      if (line[column] == kNoText) {
        ++column;
        continue;
      }
      int end = column;
      while (end < kTextColumns && line[end] != kNoText) ++end;
      // The cells under the run's pixels [x0, x1) x [y0, y1).
      const int x0 = column * kCellWidth, x1 = end * kCellWidth;
      const int y0 = row * kCellHeight, y1 = y0 + kCellHeight;
      const int firstColumn = CellOf(x0, kPixelWidth, columns);
      const int lastColumn = CellOf(x1 - 1, kPixelWidth, columns);
      const int firstRow = CellOf(y0, kPixelHeight, rows);
      const int lastRow = CellOf(y1 - 1, kPixelHeight, rows);
      for (int r = firstRow; r <= lastRow; ++r) {
        std::fill_n(out + r * stride + firstColumn, lastColumn - firstColumn + 1, kTextBackground);
      }
      Cell* cells = out + CellOf((y0 + y1) / 2, kPixelHeight, rows) * stride;
      const int length = std::min(end - column, columns - firstColumn);
      for (int i = 0; i < length; ++i) {
        const auto character = static_cast<uint8_t>(line[column + i]);
        Cell& cell = cells[firstColumn + i];
        cell = kTextBackground;
        cell.glyph = glyphs[character];
      }
      column = end;
    }
  }
}

}  // namespace orbilux
