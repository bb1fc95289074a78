/*
 * Checks the text cursor in two halves: when it is lit, as a function of the time since a start,
 * and which pixels it sets on a page. Both are plain calls on given values, so no display or real
 * clock takes part.
 */
#include "platform/host/cursor_blink.h"

#include <gtest/gtest.h>

#include <memory>

namespace orbilux {
namespace {

TEST(CursorBlink, IsOnForEightRetracesThenOffForEight) {
  // At 70 Hz eight retraces last 114,285,714 ns.
  constexpr int64_t kStart = 5'000'000'000;
  // The exact half is 114,285,714.29 ns and the fraction is dropped. Were it kept, two halves
  // would end at 228,571,428.57 ns and the cursor would still be off at 2 * kHalf.
  constexpr int64_t kHalf = 114'285'714;
  const CursorBlink blink(70.0, kStart);
  struct BlinkCase {
    int64_t sinceStart;
    bool on;
    int64_t toToggle;
  };
  const BlinkCase cases[] = {
      {0, true, kHalf},          {kHalf - 1, true, 1},     {kHalf, false, kHalf},
      {2 * kHalf - 1, false, 1}, {2 * kHalf, true, kHalf}, {3 * kHalf + 10, false, kHalf - 10},
  };
  for (const BlinkCase& c : cases) {
    EXPECT_EQ(blink.On(kStart + c.sinceStart), c.on) << c.sinceStart;
    EXPECT_EQ(blink.NanosToToggle(kStart + c.sinceStart), c.toToggle) << c.sinceStart;
  }
}

// The cursor fills lines 11 and 12 of its 8x14 cell in the cell's
// foreground colour; a position off the screen is drawn at its edge.
TEST(DrawCursor, UnderlinesTheCursorCellInItsForeground) {
  struct CursorCase {
    int row;
    int column;
    int cellRow;
    int cellColumn;
  };
  const CursorCase cases[] = {
      {1, 1, 1, 1}, {12, 40, 12, 40}, {25, 80, 25, 80}, {0, 0, 1, 1}, {30, 99, 25, 80},
  };
  for (const CursorCase& c : cases) {
    auto screen = std::make_unique<ScreenMemory>();
    screen->cursorRow = static_cast<int16_t>(c.row);
    screen->cursorColumn = static_cast<int16_t>(c.column);
    screen->Cell(c.cellRow, c.cellColumn).attribute = 0x1E;  // yellow on blue
    auto page = std::make_unique<Page>();
    DrawCursor(*screen, *page);
    const int left = (c.cellColumn - 1) * kCellWidth;
    const int top = (c.cellRow - 1) * kCellHeight;
    // The count shows that nothing else was drawn; the loop below shows that the lit pixels are
    // the right ones.
    int lit = 0;
    for (size_t i = 0; i < page->size(); ++i) lit += (*page)[i] != 0;
    EXPECT_EQ(lit, 2 * kCellWidth) << c.row << "," << c.column;
    for (const int line : {11, 12}) {
      for (int x = left; x < left + kCellWidth; ++x) {
        EXPECT_EQ((*page)[static_cast<size_t>((top + line) * kPixelWidth + x)], 0x0E)
            << c.row << "," << c.column << " line " << line;
      }
    }
  }
}

}  // namespace
}  // namespace orbilux
