/*
 * Prints short texts into a PageText, draws them over a picture filled with one marker cell, and
 * compares the result as lines of characters. Because the marker differs from what the text
 * drawing writes, the lines show both where text landed and which picture cells were left alone.
 */
#include "hosts/terminal/page_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "hosts/terminal/cell_choice.h"

namespace orbilux {
namespace {

// Text is expected in colour 15, so this cell in colour 12 cannot be mistaken for a drawn one, not
// even for a printed #.
constexpr Cell kDots{U'#', 12, 0};

PageText Printed(std::initializer_list<std::tuple<int, int, std::string_view>> texts) {
  PageText page;
  page.fill(kNoText);
  for (const auto& [row, column, text] : texts) {
    for (size_t i = 0; i < text.size(); ++i) {
      // Rows and columns count from 1 here: {1, 1} is the top left cell. A printed space is stored
      // as a character, unlike kNoText, and so blanks its cell.
      page[ScreenMemory::CellIndex(row, column + static_cast<int>(i))] =
          static_cast<uint8_t>(text[i]);
    }
  }
  return page;
}

// The picture's rows as text: '#' a picture cell, '.' a blank cell drawn for
// the text, else the text's character.
std::vector<std::string> Draw(const PageText& page, int columns, int rows) {
  std::vector<Cell> cells(static_cast<size_t>(columns * rows), kDots);
  DrawPageText(page, TextGlyphsOf(TextCharacters::Unicode), columns, rows, cells.data(), columns);
  std::vector<std::string> lines;
  for (int r = 0; r < rows; ++r) {
    std::string line;
    for (int c = 0; c < columns; ++c) {
      const Cell& cell = cells[static_cast<size_t>(r * columns + c)];
      if (cell == kDots) {
        line += '#';
        continue;
      }
      EXPECT_EQ(cell.foreground, 15);
      EXPECT_EQ(cell.background, 0);
      // A '.' in the line may be a blank or a printed full stop: "72.80  " comes out as "72.80..".
      line += cell.glyph == U' ' ? '.' : static_cast<char>(cell.glyph);
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(DrawPageText, WritesTheReadoutAsTextOnBlackAtAnyPictureSize) {
  struct Case {
    const char* name;
    int columns, rows;
    std::vector<std::string> top;  // the picture's first rows
  };
  // A character takes one cell at each size. At 160x50 the seven printed ones cover 14 columns and
  // two rows, so the text fills five cells of the second row and the rest is blank. At four
  // columns it is cut at the edge.
  const Case cases[] = {
      {"one cell per text cell", 80, 25, {"72.80..#####", "############"}},
      {"two cells per text cell: the middle row",
       160,
       50,
       {"..............####", "72.80.........####", "##################"}},
      {"narrower than the text screen", 40, 20, {"72.80..#####", "############"}},
      {"a few cells only", 4, 3, {"72.8", "####"}},
  };
  const PageText page = Printed({{1, 1, "72.80  "}});
  for (const Case& c : cases) {
    const std::vector<std::string> lines = Draw(page, c.columns, c.rows);
    for (size_t r = 0; r < c.top.size(); ++r) {
      EXPECT_EQ(lines[r].substr(0, c.top[r].size()), c.top[r]) << c.name << ", row " << r;
    }
  }
}

TEST(DrawPageText, LeavesThePictureAloneWhereNothingWasPrinted) {
  const std::vector<std::string> lines = Draw(Printed({{25, 79, "Z"}}), 80, 25);
  for (int r = 0; r < 24; ++r) EXPECT_EQ(lines[static_cast<size_t>(r)], std::string(80, '#'));
  // Column 79 counted from 1 has 78 picture cells before it and one after.
  EXPECT_EQ(lines[24], std::string(78, '#') + "Z#");
}

}  // namespace
}  // namespace orbilux
