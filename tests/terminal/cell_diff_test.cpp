#include "platform/terminal/cell_diff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orbilux {
namespace {

constexpr int kColumns = 6, kRows = 3;

struct Screens {
  std::vector<Cell> shown = std::vector<Cell>(kColumns * kRows);
  std::vector<Cell> next = std::vector<Cell>(kColumns * kRows);
  Cell& At(int row, int column) { return next[static_cast<size_t>(row * kColumns + column)]; }
};

std::string Encode(CellDiff& diff, Screens& s, int left = 0, int top = 0) {
  ByteBuffer out(4096);
  diff.Encode(s.shown.data(), s.next.data(), kColumns, kRows, left, top, out);
  return std::string(out.View());
}

TEST(CellDiff, NoChangeWritesNoBytes) {
  Screens s;
  s.At(1, 2) = Cell{U'\u2801', 12, 0};
  s.shown = s.next;
  CellDiff diff(ColourDepth::Sixteen);
  EXPECT_EQ(Encode(diff, s), "");
}

TEST(CellDiff, WritesOnlyWhatChangedAndThenMatchesTheNextFrame) {
  struct Case {
    const char* name;
    ColourDepth depth;
    std::vector<std::pair<std::pair<int, int>, Cell>> changes;
    std::string expected;
  };
  const Case cases[] = {
      {"one cell", ColourDepth::Sixteen, {{{1, 2}, Cell{U'x', 7, 0}}}, "\x1b[2;3H\x1b[37;40mx"},
      {"bright colour, braille",
       ColourDepth::Sixteen,
       {{{0, 0}, Cell{U'\u2801', 12, 0}}},
       "\x1b[H\x1b[91;40m\xe2\xa0\x81"},
      {"neighbours share one move and one colour",
       ColourDepth::Sixteen,
       {{{0, 1}, Cell{U'a', 2, 0}}, {{0, 2}, Cell{U'b', 2, 0}}},
       "\x1b[;2H\x1b[32;40mab"},
      {"a gap on the row moves right",
       ColourDepth::Sixteen,
       {{{2, 0}, Cell{U'a', 2, 0}}, {{2, 4}, Cell{U'b', 2, 0}}},
       "\x1b[3H\x1b[32;40ma\x1b[3Cb"},
      {"only the colour that changes is set",
       ColourDepth::Sixteen,
       {{{0, 0}, Cell{U'a', 2, 0}}, {{0, 1}, Cell{U'b', 4, 0}}, {{0, 2}, Cell{U'c', 4, 1}}},
       "\x1b[H\x1b[32;40ma\x1b[31mb\x1b[44mc"},
      {"24-bit colour",
       ColourDepth::TrueColour,
       {{{0, 0}, Cell{U'a', 12, 1}}},
       "\x1b[H\x1b[38;2;255;85;85;48;2;0;0;170ma"},
      {"no colour: the characters alone, whatever their colours",
       ColourDepth::None,
       {{{0, 0}, Cell{U'a', 12, 1}}, {{0, 1}, Cell{U'b', 2, 0}}, {{1, 0}, Cell{U' ', 7, 4}}},
       "\x1b[Hab\r\n "},
  };
  for (const Case& c : cases) {
    Screens s;
    for (const auto& [at, cell] : c.changes) s.At(at.first, at.second) = cell;
    CellDiff diff(c.depth);
    EXPECT_EQ(Encode(diff, s), c.expected) << c.name;
    EXPECT_EQ(s.shown, s.next) << c.name;
    EXPECT_EQ(Encode(diff, s), "") << c.name << ": the same frame again";
  }
}

// Black is written as black in every depth, so a light terminal theme
// cannot show through; colours the themes leave alone in 256 colours.
TEST(CellDiff, SetsEveryBackgroundExplicitly) {
  struct Case {
    ColourDepth depth;
    Cell cell;
    std::string expected;
  };
  const Case cases[] = {
      {ColourDepth::Sixteen, Cell{U' ', 15, 0}, "\x1b[H\x1b[97;40m "},
      {ColourDepth::Sixteen, Cell{U'a', 0, 7}, "\x1b[H\x1b[30;47ma"},
      {ColourDepth::Palette256, Cell{U'a', 15, 0}, "\x1b[H\x1b[38;5;231;48;5;16ma"},
      {ColourDepth::Palette256, Cell{U'a', 7, 8}, "\x1b[H\x1b[38;5;248;48;5;240ma"},
      {ColourDepth::Palette256, Cell{U'a', 12, 1}, "\x1b[H\x1b[38;5;203;48;5;19ma"},
      {ColourDepth::TrueColour, Cell{U'a', 7, 0}, "\x1b[H\x1b[38;2;170;170;170;48;2;0;0;0ma"},
  };
  for (const Case& c : cases) {
    Screens s;
    s.At(0, 0) = c.cell;
    s.shown[0] = Cell{U'?', 0, 0};
    CellDiff diff(c.depth);
    EXPECT_EQ(Encode(diff, s), c.expected);
  }
}

TEST(ColourDepthOf, FollowsColortermThenTerm) {
  struct Case {
    const char* colourTerm;
    const char* term;
    ColourDepth expected;
  };
  const Case cases[] = {
      {"truecolor", "xterm", ColourDepth::TrueColour},
      {"24bit", nullptr, ColourDepth::TrueColour},
      {nullptr, "tmux-256color", ColourDepth::Palette256},
      {"", "xterm-256color", ColourDepth::Palette256},
      {nullptr, "xterm", ColourDepth::Sixteen},
      {nullptr, nullptr, ColourDepth::Sixteen},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColourDepthOf(c.colourTerm, c.term), c.expected)
        << (c.colourTerm ? c.colourTerm : "-") << " " << (c.term ? c.term : "-");
  }
}

TEST(CellDiff, PlacesCellsAtTheGivenOffset) {
  Screens s;
  s.At(0, 0) = Cell{U'a', 7, 0};
  CellDiff diff(ColourDepth::Sixteen);
  EXPECT_EQ(Encode(diff, s, 13, 4), "\x1b[5;14H\x1b[37;40ma");
}

TEST(CellDiff, KeepsTheColoursItSetUntilTold) {
  Screens s;
  s.At(0, 0) = Cell{U'a', 2, 0};
  CellDiff diff(ColourDepth::Sixteen);
  Encode(diff, s);
  s.At(1, 0) = Cell{U'b', 2, 0};
  EXPECT_EQ(Encode(diff, s), "\x1b[2Hb");
  diff.ForgetColours();
  s.At(2, 0) = Cell{U'c', 2, 0};
  EXPECT_EQ(Encode(diff, s), "\x1b[3H\x1b[32;40mc");
}

TEST(CellDiff, ClearedCellIsWrittenAsABlank) {
  Screens s;
  s.At(0, 0) = Cell{U'a', 2, 0};
  CellDiff diff(ColourDepth::Sixteen);
  Encode(diff, s);
  s.At(0, 0) = kBlankCell;
  // A blank needs no foreground of its own: the colour in force stays.
  EXPECT_EQ(Encode(diff, s), "\x1b[H ");
}

}  // namespace
}  // namespace orbilux
