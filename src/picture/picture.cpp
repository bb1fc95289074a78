/*
 * Gives the picture as one colour index per pixel. In graphics mode Pixels hands out the PC's own
 * page and leaves the caller's buffer alone; in text mode DrawText fills that buffer from the
 * cells, and DrawCursor then paints over it, so the order matters.
 */
#include "picture/picture.h"

#include <algorithm>
#include <cstddef>

#include "pc/font.h"

namespace orbilux {
namespace {

constexpr int kCursorFirstLine = 11;
constexpr int kCursorLastLine = 12;

void DrawText(const ScreenMemory& screen, Page& out) {
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      // Cell counts rows and columns from 1, the loops from 0.
      const TextCell& cell = screen.Cell(row + 1, column + 1);
      const Glyph& glyph = kFont8x14[cell.character];
      const auto foreground = static_cast<uint8_t>(cell.attribute & 0x0F);
      // The whole upper half is the background: 0x9E gives colour 14 on colour 9.
      const auto background = static_cast<uint8_t>(cell.attribute >> 4);
      for (int line = 0; line < kCellHeight; ++line) {
        const unsigned bits = glyph[static_cast<size_t>(line)];
        uint8_t* pixel =
            out.data() + (row * kCellHeight + line) * kPixelWidth + column * kCellWidth;
        for (int bit = 0; bit < kCellWidth; ++bit) {
          // Bit 7 is the leftmost pixel: a glyph byte of 0xC0 lights pixels 0 and 1.
          pixel[bit] = ((bits << bit) & 0x80u) != 0 ? foreground : background;
        }
      }
    }
  }
}

// DrawCursor looks up the cell and writes pixels without a check of its own, so this must hold
// first.
bool CursorOnScreen(const ScreenMemory& screen) {
  return screen.cursorRow >= 1 && screen.cursorRow <= kTextRows && screen.cursorColumn >= 1 &&
         screen.cursorColumn <= kTextColumns;
}

void DrawCursor(const ScreenMemory& screen, Page& out) {
  const int row = screen.cursorRow;
  const int column = screen.cursorColumn;
  const auto colour = static_cast<uint8_t>(screen.Cell(row, column).attribute & 0x0F);
  for (int line = kCursorFirstLine; line <= kCursorLastLine; ++line) {
    const auto y = static_cast<size_t>((row - 1) * kCellHeight + line);
    const auto x = static_cast<size_t>((column - 1) * kCellWidth);
    std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(y * kPixelWidth + x), kCellWidth, colour);
  }
}

}  // namespace

const Page& Picture::Pixels(Page& text) const {
  if (Graphics()) return ShownPage();
  DrawText(screen_, text);
  if (cursorOn_ && CursorOnScreen(screen_)) DrawCursor(screen_, text);
  return text;
}

void Picture::CopyPixels(Page& out) const {
  const Page& pixels = Pixels(out);
  // In text mode Pixels has already drawn into `out` and returned it, so only a graphics page is
  // copied.
  if (&pixels != &out) out = pixels;
}

}  // namespace orbilux
