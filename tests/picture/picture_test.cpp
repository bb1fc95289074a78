/*
 * Checks how a ScreenMemory becomes a page of palette indices. In graphics mode Pixels hands back
 * the visible page itself rather than the caller's buffer; in text mode it draws the cells into
 * that buffer and returns it. CopyPixels fills a page of the caller's in both modes, and
 * WithoutCursor gives the same picture with the cursor left out.
 */
#include "picture/picture.h"

#include <gtest/gtest.h>

#include <memory>

#include "pc/font.h"

namespace orbilux {
namespace {

TEST(Picture, GraphicsIsTheVisiblePageItselfWhateverTheCursor) {
  auto screen = std::make_unique<ScreenMemory>();
  screen->mode = ScreenMode::Graphics;
  screen->pages[0].fill(3);
  screen->pages[1].fill(9);
  screen->pages[1][kPixelCount - 1] = 12;
  auto text = std::make_unique<Page>();
  for (int16_t visible : {int16_t{0}, int16_t{1}}) {
    screen->visiblePage = visible;
    for (const bool cursorOn : {false, true}) {
      const Page& pixels = Picture(*screen, cursorOn).Pixels(*text);
      // Addresses are compared, not contents: a picture that copied the page into text would hold
      // equal pixels and still fail.
      EXPECT_EQ(&pixels, &screen->pages[static_cast<size_t>(visible)]) << visible;
    }
    auto copy = std::make_unique<Page>();
    Picture(*screen, true).CopyPixels(*copy);
    EXPECT_EQ(*copy, screen->pages[static_cast<size_t>(visible)]) << visible;
  }
}

TEST(Picture, TextModeDrawsEachCellInItsColours) {
  auto screen = std::make_unique<ScreenMemory>();
  screen->pages[0].fill(5);                    // pages are not what text mode shows
  screen->Cell(1, 1) = TextCell{'A', 0x1E};    // yellow on blue
  screen->Cell(25, 80) = TextCell{'B', 0x4F};  // white on red
  screen->cursorRow = 12;                      // off: no cursor drawn
  auto text = std::make_unique<Page>();
  const Page& out = Picture(*screen, false).Pixels(*text);
  EXPECT_EQ(&out, text.get());
  struct Cell {
    int row, column;
    char character;
    uint8_t foreground, background;
  };
  // An attribute holds the background in its high four bits and the foreground in the low four:
  // 0x1E is 14 on 1, 0x4F is 15 on 4. The three cells not written above must come out as spaces in
  // 7 on 0.
  for (const Cell& cell : {Cell{1, 1, 'A', 14, 1}, Cell{25, 80, 'B', 15, 4}, Cell{1, 2, ' ', 7, 0},
                           Cell{12, 40, ' ', 7, 0}, Cell{12, 1, ' ', 7, 0}}) {
    const Glyph& glyph = kFont8x14[static_cast<uint8_t>(cell.character)];
    for (size_t line = 0; line < 14; ++line) {
      for (size_t bit = 0; bit < 8; ++bit) {
        const bool lit = (glyph[line] & (0x80u >> bit)) != 0;
        const size_t x = static_cast<size_t>(cell.column - 1) * 8 + bit;
        // Rows and columns count from 1, so the last pixel of cell 25,80 is x = 79 * 8 + 7 = 639,
        // y = 24 * 14 + 13 = 349.
        const size_t y = static_cast<size_t>(cell.row - 1) * 14 + line;
        EXPECT_EQ(out[y * kPixelWidth + x], lit ? cell.foreground : cell.background)
            << cell.character << " at " << x << "," << y;
      }
    }
  }
}

// The cursor fills lines 11 and 12 of its 8x14 cell in the cell's
// foreground colour, over what the cell shows; off, or at a place with no
// cell, there is none. Captures leave it out.
TEST(Picture, TheCursorUnderlinesItsCellInItsForegroundWhenOn) {
  struct CursorCase {
    int row;
    int column;
    bool on;
    bool drawn;
  };
  const CursorCase cases[] = {
      {1, 1, true, true},    {12, 40, true, true}, {25, 80, true, true},
      {24, 3, false, false}, {0, 5, true, false},  {26, 3, true, false},
      {5, 0, true, false},   {5, 81, true, false}, {30, 99, true, false},
  };
  for (const CursorCase& c : cases) {
    auto screen = std::make_unique<ScreenMemory>();
    // Spaces light no pixels, so yellow counted below can come only from the cursor.
    screen->text.fill(TextCell{' ', 0x1E});  // yellow on blue
    screen->cursorRow = static_cast<int16_t>(c.row);
    screen->cursorColumn = static_cast<int16_t>(c.column);
    auto text = std::make_unique<Page>();
    const Picture picture(*screen, c.on);
    const Page& out = picture.Pixels(*text);
    auto without = std::make_unique<Page>();
    picture.WithoutCursor().CopyPixels(*without);
    int yellow = 0;
    int yellowWithout = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      yellow += out[i] == 0x0E;
      yellowWithout += (*without)[i] == 0x0E;
    }
    EXPECT_EQ(yellowWithout, 0) << c.row << "," << c.column;
    EXPECT_EQ(yellow, c.drawn ? 2 * kCellWidth : 0) << c.row << "," << c.column;
    if (!c.drawn) continue;
    // Cell 12,40 starts at x = 39 * 8 = 312 and y = 11 * 14 = 154, so its cursor is on pixel rows
    // 165 and 166.
    const int left = (c.column - 1) * kCellWidth;
    const int top = (c.row - 1) * kCellHeight;
    for (const int line : {11, 12}) {
      for (int x = left; x < left + kCellWidth; ++x) {
        EXPECT_EQ(out[static_cast<size_t>((top + line) * kPixelWidth + x)], 0x0E)
            << c.row << "," << c.column << " line " << line;
      }
    }
  }
}

}  // namespace
}  // namespace orbilux
