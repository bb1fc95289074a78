// Screens, text and lines of the emulated PC.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "allocation_counter.h"
#include "pc/font.h"
#include "pc/line_raster.h"
#include "pc_test_fixture.h"

namespace orbilux {
namespace {

TEST_F(PcTest, EnteringAModeClearsBothPagesAndTheText) {
  // The line end moves the cursor to row 2, so the (1, 1) expected below shows that entering the
  // mode homes it.
  pc->PrintText("title", true);
  pc->SelectScreen(ScreenMode::Graphics, 0, 1);
  EXPECT_EQ(Screen().mode, ScreenMode::Graphics);
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  Line(0, 0, 639, 349, 12);
  // The mode is already in force, so this only makes page 1 the active one and the line on page 0
  // stays. Both pages therefore hold pixels when the text mode is entered, and both must come out
  // blank.
  pc->SelectScreen(ScreenMode::Graphics, 1, 0);
  Line(0, 349, 639, 0, 10);
  pc->SelectScreen(ScreenMode::Text, 0, 0);
  EXPECT_TRUE(PageBlank(0));
  EXPECT_TRUE(PageBlank(1));
  pc->PrintText("bye", false);
  pc->SelectScreen(ScreenMode::Graphics, 0, 1);
  EXPECT_EQ(Row(1), "");
}

TEST_F(PcTest, SelectingTheModeInForceOnlyChangesPages) {
  // The second argument is the active page, which drawing goes to, and the third is the visible
  // page.
  pc->SelectScreen(ScreenMode::Graphics, 1, 0);
  Line(10, 10, 20, 10, 12);
  pc->SelectScreen(ScreenMode::Graphics, 0, 1);
  EXPECT_EQ(Screen().activePage, 0);
  EXPECT_EQ(Screen().visiblePage, 1);
  // The line drawn before the pages were swapped is still on page 1, now the visible one.
  EXPECT_EQ(Pixel(1, 15, 10), 12);
  Line(10, 20, 20, 20, 9);
  EXPECT_EQ(Pixel(0, 15, 20), 9);
  EXPECT_EQ(Pixel(1, 15, 20), 0);
  // Addresses are compared: ShownPage must refer to the visible page itself and not to a copy.
  EXPECT_EQ(&Screen().ShownPage(), &Screen().pages[1]);

  // Text mode keeps its cells the same way; the pages given are only noted.
  pc->SelectScreen(ScreenMode::Text, 0, 0);
  pc->PrintText("kept", false);
  // Neither the cells nor the cursor may change here: "!" must land in column 5, straight after
  // "kept", although another page is named.
  pc->SelectScreen(ScreenMode::Text, 1, 1);
  EXPECT_EQ(Row(1), "kept");
  EXPECT_EQ(Screen().activePage, 1);
  pc->PrintText("!", false);
  EXPECT_EQ(Row(1), "kept!");
}

TEST_F(PcTest, TextClearLeavesRow25AndUsesTheTextColour) {
  // Printed without line ends, because one on row 24 or 25 would scroll the rows being set up.
  for (int16_t row = 1; row <= 25; ++row) {
    pc->LocateCursor(row, 1);
    pc->PrintText("row " + std::to_string(row), false);
  }
  pc->SetTextColour(14);
  pc->ClearScreen();
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(Row(row), "") << row;
    // 0x0E is the text colour 14 on black: cleared cells take the colour in force. Row 25 keeps
    // 0x07, the colour it was printed in before the change.
    EXPECT_EQ(Screen().Cell(row, 1).attribute, 0x0E) << row;
  }
  EXPECT_EQ(Row(25), "row 25");
  EXPECT_EQ(Screen().Cell(25, 1).attribute, 0x07);
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

TEST_F(PcTest, GraphicsClearBlanksTheTop24RowsOfTheActivePage) {
  pc->SelectScreen(ScreenMode::Graphics, 1, 0);
  // A text row is 14 pixels high, so 24 rows cover y 0 to 335. The lines mark both edges of the
  // cleared part, 0 and 335, and both edges of row 25, 336 and 349.
  for (int y : {0, 335, 336, 349}) Line(0, y, 639, y, 7);
  pc->SelectScreen(ScreenMode::Graphics, 0, 1);
  // Page 0 gets a mark of its own, to show that clearing the active page 1 leaves it alone.
  Line(0, 0, 639, 0, 7);
  pc->SelectScreen(ScreenMode::Graphics, 1, 0);
  pc->LocateCursor(9, 9);
  pc->ClearScreen();
  EXPECT_EQ(Pixel(1, 100, 0), 0);
  EXPECT_EQ(Pixel(1, 100, 335), 0);
  EXPECT_EQ(Pixel(1, 100, 336), 7);
  EXPECT_EQ(Pixel(1, 100, 349), 7);
  EXPECT_EQ(Pixel(0, 100, 0), 7);
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

// --- Text and cursor ----------------------------------------------------------

TEST_F(PcTest, CursorMovesPastTextAndWrapsAtColumn80) {
  const std::string full(80, 'x');
  struct Case {
    int16_t row, column;
    std::string text;
    bool lineEnd;
    int endRow, endColumn;
  };
  // For "xyz" at (5, 79) with a line end, x and y fill columns 79 and 80, the cursor wraps to (6,
  // 1), z takes it to (6, 2) and the line end to (7, 1). The cases stop short of leaving row 24,
  // which would scroll.
  const Case cases[] = {
      {1, 1, "abc", false, 1, 4},      {1, 1, "abc", true, 2, 1},  {3, 1, full, false, 4, 1},
      {3, 1, full, true, 4, 1},  // the wrap was the line end
      {3, 1, full + "y", false, 4, 2}, {5, 79, "xy", false, 6, 1}, {5, 79, "xyz", true, 7, 1},
      {7, 5, "", true, 8, 1},          {7, 5, "", false, 7, 5},    {23, 1, "last", true, 24, 1},
  };
  for (const Case& c : cases) {
    pc->ClearScreen();
    pc->LocateCursor(c.row, c.column);
    pc->PrintText(c.text, c.lineEnd);
    EXPECT_EQ(Cursor(), std::make_pair(c.endRow, c.endColumn)) << c.text << " at " << c.row;
  }
  // Where the last case put its characters, and in which colour.
  pc->ClearScreen();
  pc->SetTextColour(0x2B);  // only the low four bits count
  pc->LocateCursor(5, 79);
  pc->PrintText("xyz", false);
  // Row keeps leading blanks but leaves off trailing ones, hence the 78 spaces here and a bare "z"
  // below.
  EXPECT_EQ(Row(5), std::string(78, ' ') + "xy");
  EXPECT_EQ(Row(6), "z");
  EXPECT_EQ(Screen().Cell(6, 1).attribute, 0x0B);
}

TEST_F(PcTest, LocateCursorClampsToTheScreen) {
  struct Case {
    int16_t row, column;
    int wantRow, wantColumn;
  };
  // Row and column are clamped separately: (-5, 40) keeps its column. The values at the ends of
  // int16_t would show a subtraction or narrowing made before the clamp.
  for (const Case& c :
       {Case{1, 1, 1, 1}, Case{25, 80, 25, 80}, Case{0, 0, 1, 1}, Case{26, 81, 25, 80},
        Case{-5, 40, 1, 40}, Case{12, -32768, 12, 1}, Case{32767, 7, 25, 7}}) {
    pc->LocateCursor(c.row, c.column);
    EXPECT_EQ(Cursor(), std::make_pair(c.wantRow, c.wantColumn)) << c.row << "," << c.column;
  }
}

// Text going below row 24 (or on from row 25) lands on row 24: rows 1..24
// scroll up by one first and row 25 stays. The title screen's 23 lines
// never scroll.
TEST_F(PcTest, TextBelowRow24ScrollsRows1To24) {
  struct Case {
    const char* name;
    bool rowsNumbered;  // each row holds "row N" first
    int16_t row, column;
    std::vector<std::string> lines;  // printed with a line end
    std::string rest;                // then printed without one
    std::vector<std::pair<int, std::string>> rows;
    std::pair<int, int> cursor;
  };
  // Each of the 23 lines ends with a line end, so the last one leaves the cursor at (24, 1), the
  // furthest it can go without scrolling.
  std::vector<std::string> title;
  for (int row = 1; row <= 23; ++row) title.push_back("line " + std::to_string(row));
  // "row 24" has 6 characters and 72 spaces bring it to 78, so "xy" stands in columns 79 and 80,
  // where the wrapped case prints it before the row moves up to 23.
  const std::string row24Wrapped = "row 24" + std::string(72, ' ') + "xy";
  // clang-format off
  const Case cases[] = {
      {"a line end on row 24", true, 24, 1, {"new"}, "",
       {{1, "row 2"}, {22, "row 23"}, {23, "new 24"}, {24, ""}, {25, "row 25"}}, {24, 1}},
      {"a line end on row 25", true, 25, 1, {"x"}, "",
       {{1, "row 2"}, {23, "row 24"}, {24, ""}, {25, "xow 25"}}, {24, 1}},
      {"a wrap past column 80 of row 24", true, 24, 79, {}, "xyz",
       {{1, "row 2"}, {23, row24Wrapped}, {24, "z"}, {25, "row 25"}}, {24, 2}},
      {"the title screen", false, 1, 1, title, "",
       {{1, "line 1"}, {23, "line 23"}, {24, ""}}, {24, 1}},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Clearing leaves row 25 as the previous case had it. The numbered cases overwrite it; the
    // title case does not, and so it expects nothing of row 25.
    pc->ClearScreen();
    for (int16_t row = 1; row <= 25 && c.rowsNumbered; ++row) {
      pc->LocateCursor(row, 1);
      pc->PrintText("row " + std::to_string(row), false);
    }
    // In the row 25 case "x" overprints the r of "row 25", then the line end scrolls rows 1 to 24
    // and puts the cursor on row 24. Row 25 keeps its "xow 25".
    pc->LocateCursor(c.row, c.column);
    for (const std::string& line : c.lines) pc->PrintText(line, true);
    pc->PrintText(c.rest, false);
    for (const auto& [row, text] : c.rows) EXPECT_EQ(Row(row), text) << c.name << ", row " << row;
    EXPECT_EQ(Cursor(), c.cursor) << c.name;
  }
}

// Where character `character` sits in cell (row, column) of `page`, white on black.
void ExpectCell(const ScreenMemory& screen, int page, int row, int column, uint8_t character) {
  const Glyph& glyph = kFont8x14[character];
  const Page& p = screen.pages[static_cast<size_t>(page)];
  for (int line = 0; line < kCellHeight; ++line) {
    for (int bit = 0; bit < kCellWidth; ++bit) {
      // Rows and columns count from 1 and pixels from 0: cell (2, 3) covers x 16 to 23 and y 14 to
      // 27.
      const int x = (column - 1) * kCellWidth + bit;
      const int y = (row - 1) * kCellHeight + line;
      // The highest bit of a glyph's byte is its leftmost pixel. Unlit pixels are checked as well,
      // since text must blank the background of its cell.
      const bool lit = (glyph[static_cast<size_t>(line)] & (0x80 >> bit)) != 0;
      EXPECT_EQ(p[static_cast<size_t>(y * kPixelWidth + x)], lit ? 15 : 0)
          << character << " at " << x << "," << y;
    }
  }
}

TEST_F(PcTest, GraphicsTextIsWhiteOnBlackWhateverTheTextColour) {
  pc->SelectScreen(ScreenMode::Graphics, 1, 0);
  for (int y = 14; y < 28; ++y) Line(0, y, 639, y, 4);  // the cells' former contents
  pc->SetTextColour(4);
  pc->LocateCursor(2, 3);
  // The lines above have already been counted, so only the difference belongs to the text.
  const uint64_t before = pc->Counters().pixelsWritten;
  pc->PrintText("AB", true);
  ExpectCell(Screen(), 1, 2, 3, 'A');
  ExpectCell(Screen(), 1, 2, 4, 'B');
  EXPECT_EQ(Pixel(1, 8, 20), 4);   // the cell before is untouched
  EXPECT_EQ(Pixel(1, 40, 20), 4);  // and the one after
  EXPECT_TRUE(PageBlank(0));
  // Two cells of 8 by 14 make 224 pixels: the black ones are written and counted like the white
  // ones.
  EXPECT_EQ(pc->Counters().pixelsWritten - before, 2u * kCellWidth * kCellHeight);
  EXPECT_EQ(Cursor(), std::make_pair(3, 1));
  EXPECT_EQ(Row(2), "");  // the text cells are not written in the graphics mode
}

TEST_F(PcTest, GraphicsTextWrapsButDoesNotScroll) {
  pc->SelectScreen(ScreenMode::Graphics, 0, 1);
  pc->LocateCursor(23, 1);
  pc->PrintText("top", false);
  // X fills the last column of row 24. In the text mode the wrap would scroll; here Y goes to
  // column 1 of the same row, "top" stays on row 23, and the line end leaves the cursor on row 24.
  pc->LocateCursor(24, 80);
  pc->PrintText("XY", true);
  ExpectCell(Screen(), 0, 24, 80, 'X');
  ExpectCell(Screen(), 0, 24, 1, 'Y');
  ExpectCell(Screen(), 0, 23, 1, 't');  // nothing moved up
  EXPECT_EQ(Cursor(), std::make_pair(24, 1));
}

// The page remembers what was printed where, until the page is cleared: on
// the active page only, and a mode switch forgets both pages' text.
TEST_F(PcTest, GraphicsPagesRememberTheTextPrintedOnThem) {
  const auto printed = [&](int page, int row, int column) {
    return Screen().pageText[static_cast<size_t>(page)][ScreenMemory::CellIndex(row, column)];
  };
  pc->SelectScreen(ScreenMode::Graphics, 1, 0);
  // Seven characters fill columns 1 to 7. The two trailing spaces are remembered as spaces, which
  // is different from kNoText in column 8, where nothing was printed.
  pc->PrintText("72.80  ", false);
  pc->LocateCursor(25, 2);
  pc->PrintText("Z", false);
  EXPECT_EQ(printed(1, 1, 1), '7');
  EXPECT_EQ(printed(1, 1, 5), '0');
  EXPECT_EQ(printed(1, 1, 7), ' ');
  EXPECT_EQ(printed(1, 1, 8), kNoText);
  EXPECT_EQ(printed(1, 25, 2), 'Z');
  EXPECT_EQ(printed(0, 1, 1), kNoText);

  // Page 1 is now the visible one, so ShownPageText must give its text although page 0 is active.
  pc->SelectScreen(ScreenMode::Graphics, 0, 1);
  EXPECT_EQ(Screen().ShownPageText()[0], '7');
  pc->SelectScreen(ScreenMode::Graphics, 1, 0);
  pc->ClearScreen();
  EXPECT_EQ(printed(1, 1, 1), kNoText);
  EXPECT_EQ(printed(1, 25, 2), 'Z');  // row 25 is not cleared

  // The detour through the text mode is needed: selecting the graphics mode while it is in force
  // would only change pages and keep the Z.
  pc->SelectScreen(ScreenMode::Text, 0, 0);
  pc->SelectScreen(ScreenMode::Graphics, 1, 0);
  EXPECT_EQ(printed(1, 25, 2), kNoText);
}

// --- Lines ------------------------------------------------------------------

TEST_F(PcTest, DrawLineGoesToTheActivePageInGraphicsOnly) {
  // The fixture starts in the text mode, where a line must neither touch a page nor count as
  // pixels written.
  Line(0, 0, 639, 349, 15);
  EXPECT_TRUE(PageBlank(0));
  EXPECT_TRUE(PageBlank(1));
  EXPECT_EQ(pc->Counters().pixelsWritten, 0u);

  pc->SelectScreen(ScreenMode::Graphics, 1, 0);
  Line(-100, 20, 2000, 300, 0x1C);  // colours are four bits
  // make_unique zeroes the page, so it starts as blank as the emulated one.
  auto expected = std::make_unique<Page>();
  // The expected picture comes from the rasteriser itself. This test therefore checks what
  // DrawLine adds to it, the page, the colour mask and the count, and not the shape of the line.
  const uint32_t written = DrawClippedLine(*expected, -100, 20, 2000, 300, 0x0C);
  EXPECT_EQ(Screen().pages[1], *expected);
  EXPECT_TRUE(PageBlank(0));
  EXPECT_EQ(pc->Counters().pixelsWritten, written);

  // The points stay set: drawing again in colour 0 erases the same pixels.
  pc->DrawLine(0, -1, 0);
  // The style -1 has its 16 bits set, a solid line, so no pixel is skipped. Pixels set to 0 count
  // as written too, which is why the counter doubles.
  EXPECT_TRUE(PageBlank(1));
  EXPECT_EQ(pc->Counters().pixelsWritten, 2u * written);
}

TEST_F(PcTest, DrawLineHonoursTheStyle) {
  pc->SelectScreen(ScreenMode::Graphics, 0, 1);
  pc->SetLineFirstPoint(0, 5);
  pc->SetLineSecondPoint(31, 5);
  // The style repeats over 16 pixels from its highest bit, so 0xF000 lights x 0 to 3 and 16 to 19.
  // The counter expects those 8 only: skipped pixels are not written. The cast is there because
  // 0xF000 is beyond the range of int16_t.
  pc->DrawLine(9, static_cast<int16_t>(0xF000), 0);
  for (int x = 0; x < 32; ++x) EXPECT_EQ(Pixel(0, x, 5), x % 16 < 4 ? 9 : 0) << x;
  EXPECT_EQ(pc->Counters().pixelsWritten, 8u);
}

// --- Keyboard -----------------------------------------------------------------

TEST_F(PcTest, EndProgramMarksTheEndAndShowsTheScreenOnce) {
  pc->SelectScreen(ScreenMode::Text, 0, 0);
  pc->PrintText("See ya later!", true);
  EXPECT_FALSE(pc->Ended());
  pc->EndProgram();
  // Ending twice must be harmless: the screen is still presented only once.
  pc->EndProgram();
  EXPECT_TRUE(pc->Ended());
  EXPECT_EQ(host.presents, 1);
  EXPECT_EQ(host.presentedMode, ScreenMode::Text);
}

TEST_F(PcTest, ServicesDoNotAllocate) {
  // The keys are queued before the counter exists, because push_back may allocate and would be
  // counted.
  host.typedOnWait.push_back(KeyText::Char('x'));
  host.arriving.push_back(KeyText::Extended(scan::kDown));
  host.sleeps.reserve(64);  // the fake's own record must not count
  // Counts from here on, the first call of each service included, so a buffer made on first use
  // would show up as well.
  testing::AllocationCounter counter;
  pc->SetTextColour(15);
  pc->ClearScreen();
  pc->PrintText("Orbilux v.1b", true);
  pc->ReadKeyWait(1);
  // Each frame swaps the active and visible pages, as an animation does, and moves a line whose
  // ends lie far off the screen, so clipping is covered too.
  for (int16_t frame = 0; frame < 30; ++frame) {
    pc->SelectScreen(ScreenMode::Graphics, static_cast<int16_t>(frame & 1),
                     static_cast<int16_t>(1 - (frame & 1)));
    pc->InVerticalRetrace();
    pc->LocateCursor(1, 1);
    pc->PrintText(" 70", true);
    Line(-5000, frame, 7000, 300 - frame, 3);
    pc->ReadKeyNoWait();
  }
  pc->ReadTickByte();
  pc->SelectScreen(ScreenMode::Text, 0, 0);
  pc->EndProgram();
  EXPECT_EQ(counter.Count(), 0);
}

}  // namespace
}  // namespace orbilux

namespace orbilux {
namespace {

// Every write to a page's pixels moves the stamps of the rows it changed, and
// is logged with the groups of columns it changed, so that a picture kept of
// the page can be brought up to date from those alone: lines (clipped ones
// too), graphics text, a clear, a new mode.
TEST_F(PcTest, EveryWriteToAPageMovesTheStampsOfTheRowsItChanged) {
  pc->SelectScreen(ScreenMode::Graphics, 0, 1);
  const auto step = [&](const char* what, const auto& write) {
    const ScreenMemory before = Screen();
    write();
    // Each changed pixel is in a record of the page's log made since, and
    // the log holds them all.
    for (int page = 0; page < 2; ++page) {
      const WriteLog& log = Screen().writeLogs[static_cast<size_t>(page)];
      const uint32_t made = log.count - before.writeLogs[static_cast<size_t>(page)].count;
      ASSERT_LE(made, kWriteLogSize) << what;
      for (int y = 0; y < kPixelHeight; ++y) {
        for (int x = 0; x < kPixelWidth; ++x) {
          const auto at = static_cast<size_t>(y * kPixelWidth + x);
          if (before.pages[static_cast<size_t>(page)][at] ==
              Screen().pages[static_cast<size_t>(page)][at]) {
            continue;
          }
          bool logged = false;
          for (uint32_t k = log.count - made; k != log.count && !logged; ++k) {
            const WriteRecord& record = log.records[k % kWriteLogSize];
            logged = y >= record.firstRow && y <= record.lastRow &&
                     (record.groups >> (x / kColumnGroupWidth) & 1u) != 0;
          }
          ASSERT_TRUE(logged) << what << ": page " << page << ", pixel " << x << ", " << y;
        }
      }
    }
    for (size_t page = 0; page < 2; ++page) {
      for (size_t row = 0; row < kPixelHeight; ++row) {
        const size_t at = row * kPixelWidth;
        const bool changed =
            !std::equal(before.pages[page].begin() + static_cast<ptrdiff_t>(at),
                        before.pages[page].begin() + static_cast<ptrdiff_t>(at) + kPixelWidth,
                        Screen().pages[page].begin() + static_cast<ptrdiff_t>(at));
        if (changed) {
          EXPECT_NE(Screen().rowStamps[page][row], before.rowStamps[page][row])
              << what << ": page " << page << ", row " << row;
        }
      }
    }
  };
  step("a steep line", [&] { Line(10, 5, 30, 300, 12); });
  step("a line from outside the page", [&] { Line(-500, -200, 600, 349, 9); });
  step("a flat line on the last row", [&] { Line(0, 349, 639, 349, 14); });
  step("a line on the other page", [&] {
    pc->SelectScreen(ScreenMode::Graphics, 1, 0);
    Line(639, 0, 0, 200, 10);
  });
  step("graphics text", [&] {
    pc->LocateCursor(3, 70);
    pc->PrintText("Orbilux at the edge", true);
  });
  step("a dashed line", [&] {
    pc->SetLineFirstPoint(3, 340);
    pc->SetLineSecondPoint(630, 7);
    pc->DrawLine(11, 0x0F0F, 0);
  });
  // Lines of every slope and both directions, ending on the page or far off
  // it.
  std::mt19937 random(11);
  const auto coordinate = [&](int32_t low, int32_t high) {
    return low + static_cast<int32_t>(random() % static_cast<uint32_t>(high - low + 1));
  };
  for (int n = 0; n < 200; ++n) {
    const int32_t reach = n % 4 == 0 ? 3000 : 0;
    const int32_t x0 = coordinate(-reach, kPixelWidth - 1 + reach);
    const int32_t y0 = coordinate(-reach, kPixelHeight - 1 + reach);
    const int32_t x1 =
        n % 3 == 0 ? x0 + coordinate(-70, 70) : coordinate(-reach, kPixelWidth - 1 + reach);
    const int32_t y1 = coordinate(-reach, kPixelHeight - 1 + reach);
    step("a random line", [&] { Line(x0, y0, x1, y1, static_cast<int16_t>(n % 16)); });
  }
  step("a clear of the active page", [&] { pc->ClearScreen(); });
  step("another mode, back again", [&] {
    pc->SelectScreen(ScreenMode::Text, 0, 0);
    pc->SelectScreen(ScreenMode::Graphics, 0, 0);
  });
}

}  // namespace
}  // namespace orbilux
