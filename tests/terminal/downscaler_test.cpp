#include "hosts/terminal/downscaler.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "pc/line_raster.h"
#include "picture/change_tracker.h"
#include "scripted_flight.h"

namespace orbilux {
namespace {

// A page of colour 0 on the heap, to draw single pixels on.
struct BlankPage {
  // make_unique value-initialises the page, which makes every pixel colour 0 without a fill.
  std::unique_ptr<Page> page = std::make_unique<Page>();
  void Set(int x, int y, uint8_t colour) {
    (*page)[static_cast<size_t>(y * kPixelWidth + x)] = colour;
  }
};

// The cells come back row after row without gaps, so the tests find one at row * columns + column.
std::vector<Cell> Draw(Downscaler& downscaler, const Page& page) {
  std::vector<Cell> cells(static_cast<size_t>(downscaler.Columns() * downscaler.Rows()));
  downscaler.Draw(page, cells.data(), downscaler.Columns());
  return cells;
}

// Every cell that a one-pixel line crosses shows a dot, whatever the size:
// the picture shrunk to a few cells or blown up beyond its pixels.
TEST(Downscaler, OnePixelLinesNeverVanish) {
  struct Size {
    int columns, rows;
  };
  for (CellKind kind :
       {CellKind::Braille, CellKind::Sextant, CellKind::HalfBlock, CellKind::Ascii}) {
    // The page is 640x350, so a cell covers 32 pixels across at 20 columns, about 4.8 at 133, and
    // only 1.6 at 400, where a pixel is wider than a braille dot.
    for (Size size : {Size{20, 8}, Size{133, 50}, Size{400, 200}}) {
      // The first two rows, one at the middle and the last, so that an error at either edge shows.
      for (int y : {0, 1, 174, 349}) {
        BlankPage picture;
        for (int x = 0; x < kPixelWidth; ++x) picture.Set(x, y, 10);
        Downscaler downscaler;
        downscaler.Configure(kind, size.columns, size.rows);
        const std::vector<Cell> cells = Draw(downscaler, *picture.page);
        int litRows = 0;
        for (int row = 0; row < size.rows; ++row) {
          int lit = 0;
          for (int column = 0; column < size.columns; ++column) {
            lit += cells[static_cast<size_t>(row * size.columns + column)].glyph != U' ' ? 1 : 0;
          }
          // Which cell row the line falls in is not worked out here. Any row that shows part of it
          // must show it in all columns, and at least one row must.
          if (lit > 0) {
            ++litRows;
            EXPECT_EQ(lit, size.columns) << "row " << row << " of a line at y " << y;
          }
        }
        EXPECT_GE(litRows, 1) << "line at y " << y << ", " << size.columns << "x" << size.rows;
      }
      for (int x : {0, 7, 321, 639}) {
        BlankPage picture;
        for (int y = 0; y < kPixelHeight; ++y) picture.Set(x, y, 10);
        Downscaler downscaler;
        downscaler.Configure(kind, size.columns, size.rows);
        const std::vector<Cell> cells = Draw(downscaler, *picture.page);
        for (int row = 0; row < size.rows; ++row) {
          int lit = 0;
          for (int column = 0; column < size.columns; ++column) {
            lit += cells[static_cast<size_t>(row * size.columns + column)].glyph != U' ' ? 1 : 0;
          }
          // A vertical line passes through every cell row, so here no row may be empty.
          EXPECT_GE(lit, 1) << "row " << row << " of a line at x " << x << ", " << size.columns
                            << "x" << size.rows;
        }
      }
    }
  }
}

TEST(Downscaler, EmptyPageGivesBlankCells) {
  BlankPage picture;
  Downscaler downscaler;
  downscaler.Configure(CellKind::Braille, 133, 50);
  // Compares whole cells, so a stray colour on a space fails as well.
  for (const Cell& cell : Draw(downscaler, *picture.page)) EXPECT_EQ(cell, kBlankCell);
}

// At 80x25 braille cells a cell is 8x14 pixels; a dot 4 pixels wide and 3
// or 4 tall.
TEST(Downscaler, CellTakesTheColourMostOfItsLitPixelsHave) {
  BlankPage picture;
  // Cell (0, 0): five pixels of colour 12, three of colour 9.
  for (int x = 0; x < 5; ++x) picture.Set(x, 0, 12);
  // Pixel row 13 is the last one of the cell; one further down would belong to cell (1, 0).
  for (int x = 0; x < 3; ++x) picture.Set(x, 13, 9);
  // Cell (0, 1): two pixels of colour 3, six of colour 14.
  for (int x = 8; x < 10; ++x) picture.Set(x, 5, 3);
  for (int x = 8; x < 14; ++x) picture.Set(x, 9, 14);
  Downscaler downscaler;
  downscaler.Configure(CellKind::Braille, 80, 25);
  const std::vector<Cell> cells = Draw(downscaler, *picture.page);
  // Five of the eight lit pixels win. The other 104 of the cell's 112 pixels have colour 0 and do
  // not take part, or they would outvote both colours.
  EXPECT_EQ(cells[0].foreground, 12);
  EXPECT_EQ(cells[1].foreground, 14);
  // The next cell down starts at pixel row 14 and stays blank.
  EXPECT_EQ(cells[80], kBlankCell);
}

TEST(Downscaler, DotsLandInTheirPlaceInTheGlyph) {
  struct Case {
    CellKind kind;
    std::vector<std::pair<int, int>> pixels;  // within the top-left 8x14 cell
    char32_t glyph;
  };
  std::vector<std::pair<int, int>> leftColumn, wholeCell;
  for (int y = 0; y < 14; ++y) {
    leftColumn.emplace_back(0, y);
    for (int x = 0; x < 8; ++x) wholeCell.emplace_back(x, y);
  }
  // Braille dots are bits above U+2800: x 4 is in the right half, so (4, 0) gives bit 0x08, and
  // (0, 13) in the bottom row gives 0x40. Sextants number six blocks the same way from U+1FB00 for
  // value 1, but leave out values that have a block character already: the left column is 1 + 4 +
  // 16 = 21 and becomes U+258C. Past that gap the codes move down by one, so the bottom right
  // block, 32, is U+1FB1E.
  const Case cases[] = {
      {CellKind::Braille, {{0, 0}}, U'\u2801'},     {CellKind::Braille, {{4, 0}}, U'\u2808'},
      {CellKind::Braille, {{0, 13}}, U'\u2840'},    {CellKind::Braille, {{7, 13}}, U'\u2880'},
      {CellKind::Braille, wholeCell, U'\u28FF'},    {CellKind::Sextant, {{0, 0}}, U'\U0001FB00'},
      {CellKind::Sextant, {{7, 0}}, U'\U0001FB01'}, {CellKind::Sextant, {{7, 13}}, U'\U0001FB1E'},
      {CellKind::Sextant, leftColumn, U'\u258C'},   {CellKind::Sextant, wholeCell, U'\u2588'},
      {CellKind::HalfBlock, {{3, 0}}, U'\u2580'},   {CellKind::HalfBlock, {{3, 13}}, U'\u2584'},
      {CellKind::HalfBlock, leftColumn, U'\u2588'}, {CellKind::Ascii, {{0, 0}}, U'`'},
      {CellKind::Ascii, {{7, 13}}, U'.'},           {CellKind::Ascii, leftColumn, U'|'},
  };
  for (const Case& c : cases) {
    BlankPage picture;
    for (auto [x, y] : c.pixels) picture.Set(x, y, 15);
    Downscaler downscaler;
    downscaler.Configure(c.kind, 80, 25);
    const std::vector<Cell> cells = Draw(downscaler, *picture.page);
    EXPECT_EQ(static_cast<uint32_t>(cells[0].glyph), static_cast<uint32_t>(c.glyph))
        << "kind " << static_cast<int>(c.kind) << ", " << c.pixels.size() << " pixels";
    // The lit colour is the foreground whether one pixel of the cell is set or all of them.
    EXPECT_EQ(cells[0].foreground, 15);
  }
}

// Drawing again only over what changed gives the cells a whole drawing
// gives, frame after frame: lines of several colours come and go (the cells
// beside a change keep what they had), in every kind of cell, at a size where
// a pixel lights one dot, one where it may light two, and one that is not a
// multiple of eight pixels a cell.
TEST(Downscaler, DrawingWhatChangedGivesTheWholeDrawing) {
  struct Size {
    int columns, rows;
  };
  for (CellKind kind :
       {CellKind::Braille, CellKind::Sextant, CellKind::HalfBlock, CellKind::Ascii}) {
    for (Size size : {Size{120, 45}, Size{400, 200}, Size{37, 11}}) {
      std::mt19937 random(static_cast<unsigned>(size.columns) * 7u + static_cast<unsigned>(kind));
      const auto page = std::make_unique<Page>();
      Downscaler downscaler;
      downscaler.Configure(kind, size.columns, size.rows);
      const auto cells = static_cast<size_t>(downscaler.Columns() * downscaler.Rows());
      std::vector<Cell> kept(cells);
      ChangeTracker changes;
      changes.Update(*page);
      downscaler.Draw(*page, kept.data(), downscaler.Columns());
      for (int frame = 0; frame < 40; ++frame) {
        for (int line = 0; line < 3; ++line) {
          const auto coordinate = [&](int limit) {
            return static_cast<int32_t>(random() % static_cast<unsigned>(limit));
          };
          // Half the lines are drawn in black: what was lit goes out.
          const auto colour = static_cast<uint8_t>(random() % 2 == 0 ? 0 : 1 + random() % 15);
          DrawClippedLine(*page, coordinate(kPixelWidth), coordinate(kPixelHeight),
                          coordinate(kPixelWidth), coordinate(kPixelHeight), colour);
        }
        if (changes.Update(*page)) {
          downscaler.DrawChanged(*page, changes, kept.data(), downscaler.Columns());
        }
        EXPECT_EQ(kept, Draw(downscaler, *page))
            << "kind " << static_cast<int>(kind) << ", " << size.columns << "x" << size.rows
            << ", frame " << frame;
      }
    }
  }
}

// A flight on the emulated PC, frame by frame: the change tracker that
// compares only the rows the PC stamped finds exactly what a whole compare of
// the page finds, and the cells drawn again over those changes are the cells
// of a whole drawing, through turns, drift, page flips and the readout's
// text.
TEST(Downscaler, AFlightsStampedChangesGiveTheWholeDrawing) {
  // Each key at its frame: turns both ways, faster, the view drifting and
  // following the craft.
  ScriptedFlight flight({{1, KeyText::Extended(scan::kRight)},
                         {2, KeyText::Extended(scan::kUp)},
                         {3, KeyText::Char('f')},
                         {60, KeyText::Char('4')},
                         {90, KeyText::Char('-')},
                         {120, KeyText::Extended(scan::kLeft)},
                         {121, KeyText::Extended(scan::kLeft)},
                         {150, KeyText::Char('a')},
                         {200, KeyText::Char('8')},
                         {230, KeyText::Char('v')}});
  // The benchmarks' terminal, and one whose dot rows overlap.
  Downscaler downscaler, tall;
  downscaler.Configure(CellKind::Braille, 120, 45);
  tall.Configure(CellKind::Braille, 300, 100);
  std::vector<Cell> kept(static_cast<size_t>(downscaler.Columns() * downscaler.Rows()));
  std::vector<Cell> keptTall(static_cast<size_t>(tall.Columns() * tall.Rows()));
  auto stamped = std::make_unique<ChangeTracker>();
  auto whole = std::make_unique<ChangeTracker>();
  while (flight.Frame() < 300) {
    ASSERT_TRUE(flight.Next()) << "frame " << flight.Frame();
    const int frame = flight.Frame();
    const ScreenMemory& screen = flight.Screen();
    const bool changed = stamped->UpdateShownPage(screen);
    ASSERT_EQ(changed, whole->Update(screen.ShownPage())) << "frame " << frame;
    ASSERT_EQ(stamped->Bounds(), whole->Bounds()) << "frame " << frame;
    for (int row = 0; row < kPixelHeight; ++row) {
      ASSERT_EQ(stamped->Changed(row), whole->Changed(row)) << "frame " << frame << ", row " << row;
    }
    if (frame == 1) {
      downscaler.Draw(screen.ShownPage(), kept.data(), downscaler.Columns());
      tall.Draw(screen.ShownPage(), keptTall.data(), tall.Columns());
    } else if (changed) {
      downscaler.DrawChanged(screen.ShownPage(), *stamped, kept.data(), downscaler.Columns());
      tall.DrawChanged(screen.ShownPage(), *stamped, keptTall.data(), tall.Columns());
    }
    ASSERT_EQ(kept, Draw(downscaler, screen.ShownPage())) << "frame " << frame;
    ASSERT_EQ(keptTall, Draw(tall, screen.ShownPage())) << "frame " << frame;
  }
}

}  // namespace
}  // namespace orbilux
