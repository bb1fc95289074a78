#include "hosts/terminal/cell_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace orbilux {
namespace {

constexpr int kColumns = 6, kRows = 3;

// Both grids start with equal cells, so only what a test writes through At, or puts into shown
// itself, counts as a change.
struct Screens {
  std::vector<Cell> shown = std::vector<Cell>(kColumns * kRows);
  std::vector<Cell> next = std::vector<Cell>(kColumns * kRows);
  // Rows and columns count from 0 here but from 1 in the cursor moves: At(1, 2) appears as
  // "\x1b[2;3H".
  Cell& At(int row, int column) { return next[static_cast<size_t>(row * kColumns + column)]; }
};

// Each call gets its own buffer, so the result holds that call's bytes alone. The string is a copy
// because the buffer ends with the function.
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
  // An empty first variable counts as unset and the second one decides.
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
  // Left 13 and top 4 are added to cell (0, 0), then 1 to each: row 5, column 14.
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

// What a terminal of kColumns x kRows shows after the bytes, read as a
// VT100 reads them: CUP, CUF, CUB, CHA, VPA, CUD, CUU, CR, LF, BS, the 16
// colours' SGR and UTF-8 characters. A character written past the last
// column, or a move off the screen, is a fault of the bytes.
struct Terminal {
  std::vector<Cell> cells = std::vector<Cell>(kColumns * kRows, Cell{U'?', 99, 99});
  int row = 1, column = 1;
  bool pastTheEnd = false;
  uint8_t foreground = 99, background = 99;
  std::string faults;

  static uint8_t Pc(int ansi) {
    static constexpr uint8_t kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return static_cast<uint8_t>(kPcOfAnsi[ansi % 10] + (ansi >= 90 ? 8 : 0));
  }
  void Colours(const std::vector<int>& codes) {
    for (int code : codes) {
      if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) foreground = Pc(code);
      if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107)) background = Pc(code - 10);
    }
  }
  void Control(char final, const std::vector<int>& codes) {
    const int n = codes.empty() || codes[0] == 0 ? 1 : codes[0];
    const int second = codes.size() < 2 || codes[1] == 0 ? 1 : codes[1];
    switch (final) {
      case 'H': row = n, column = second; break;
      case 'C': column += n; break;
      case 'D': column -= n; break;
      case 'G': column = n; break;
      case 'd': row = n; break;
      case 'A': row -= n; break;
      case 'B': row += n; break;
      case 'm': Colours(codes); return;
      default: faults += std::string("unknown sequence ") + final + "; "; return;
    }
    pastTheEnd = false;
  }
  void Write(char32_t glyph) {
    if (pastTheEnd || row < 1 || row > kRows || column < 1 || column > kColumns) {
      faults += "a character off the screen; ";
      return;
    }
    cells[static_cast<size_t>((row - 1) * kColumns + column - 1)] =
        Cell{glyph, foreground, background};
    if (column == kColumns) {
      pastTheEnd = true;
    } else {
      ++column;
    }
  }
  void Feed(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        std::vector<int> codes{0};
        size_t j = i + 2;
        for (; j < bytes.size() && !std::isalpha(static_cast<unsigned char>(bytes[j])); ++j) {
          if (bytes[j] == ';') {
            codes.push_back(0);
          } else {
            codes.back() = codes.back() * 10 + (bytes[j] - '0');
          }
        }
        if (j - i == 2) codes.clear();
        Control(bytes[j], codes);
        i = j + 1;
      } else if (byte == '\r') {
        column = 1, pastTheEnd = false, ++i;
      } else if (byte == '\n') {
        if (row == kRows) faults += "a line feed that scrolls; ";
        ++row, ++i;
      } else if (byte == '\b') {
        column = std::max(1, column - 1), pastTheEnd = false, ++i;
      } else {
        const size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        char32_t glyph = length == 1 ? byte : byte & (0x7Fu >> length);
        for (size_t k = 1; k < length; ++k) {
          glyph = glyph << 6 | (static_cast<unsigned char>(bytes[i + k]) & 0x3Fu);
        }
        Write(glyph);
        i += length;
      }
    }
  }
};

// Frame after frame of cells that change at random, in few colours so that
// colour by colour and cell by cell orders both come up: the terminal ends up
// showing every cell as asked, and each blank in the foreground of the cell
// written before it row by row (the blank shows none, but a terminal keeps
// it, and a capture of the screen shows it).
TEST(CellDiff, TheTerminalShowsEveryCellAsAsked) {
  std::mt19937 random(2027);
  Screens s;
  Terminal terminal;
  CellDiff diff(ColourDepth::Sixteen);
  uint8_t foregroundInForce = 0;
  bool inForce = false;
  const char32_t glyphs[] = {U' ', U' ', U'a', U'\u2801', U'\u28FF', U'\U0001FB00'};
  for (int frame = 0; frame < 300; ++frame) {
    std::vector<Cell> before = s.shown;
    const int changes = static_cast<int>(random() % (frame % 10 == 0 ? kColumns * kRows : 6));
    for (int k = 0; k < changes; ++k) {
      Cell& cell = s.next[random() % s.next.size()];
      cell.glyph = glyphs[random() % std::size(glyphs)];
      cell.foreground = static_cast<uint8_t>(std::array{2, 7, 12}[random() % 3]);
      cell.background = static_cast<uint8_t>(random() % 4 == 0 ? 1 : 0);
    }
    std::vector<Cell> expected = s.next;
    for (size_t i = 0; i < expected.size(); ++i) {
      if (before[i] == s.next[i]) {
        expected[i] = terminal.cells[i];
        continue;
      }
      if (expected[i].glyph == U' ' && inForce) expected[i].foreground = foregroundInForce;
      foregroundInForce = expected[i].foreground;
      inForce = true;
    }
    terminal.Feed(Encode(diff, s));
    ASSERT_EQ(terminal.faults, "") << "frame " << frame;
    ASSERT_EQ(terminal.cells, expected) << "frame " << frame;
    ASSERT_EQ(s.shown, s.next) << "frame " << frame;
  }
}

// The cursor moves in the fewest bytes the moves have, and a short gap is
// written over with what the terminal shows there, where the colours in
// force are its own.
TEST(CellDiff, MovesTheCursorInTheFewestBytes) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::pair<int, int>, Cell>> first, second;
    std::string expected;  // the second frame's bytes
  };
  const Cell a{U'a', 2, 0}, b{U'b', 2, 0}, x{U'x', 2, 0};
  const Case cases[] = {
      {"down one row, the same column: a line feed",
       {{{0, 0}, a}},
       {{{1, 1}, x}, {{0, 0}, b}},
       "\x1b[Hb\nx"},
      {"the start of the next row: CR LF",
       {},
       {{{0, 4}, a}, {{1, 0}, b}},
       "\x1b[;5H\x1b[32;40ma\r\nb"},
      {"back along the row: backspaces",
       {},
       {{{0, 3}, a}, {{2, 2}, b}},
       "\x1b[;4H\x1b[32;40ma\b\b\n\nb"},
      {"a gap of one known cell is written over",
       {{{0, 0}, a}, {{0, 1}, a}, {{0, 2}, a}},
       {{{0, 0}, x}, {{0, 2}, x}},
       "\x1b[Hxax"},
      {"a gap in other colours is moved over",
       {{{0, 0}, a}, {{0, 1}, Cell{U'c', 4, 0}}},
       {{{0, 0}, x}, {{0, 2}, x}},
       "\x1b[H\x1b[32mx\x1b[Cx"},
  };
  for (const Case& c : cases) {
    Screens s;
    CellDiff diff(ColourDepth::Sixteen);
    for (const auto& [at, cell] : c.first) s.At(at.first, at.second) = cell;
    Encode(diff, s);
    for (const auto& [at, cell] : c.second) s.At(at.first, at.second) = cell;
    EXPECT_EQ(Encode(diff, s), c.expected) << c.name;
  }
}

// Cells of two colours side by side: each colour is set once, all its cells
// written, rather than the colour changed at every cell.
TEST(CellDiff, WritesColourByColourWhereThatIsShorter) {
  Screens s;
  CellDiff diff(ColourDepth::Palette256);
  for (int column = 0; column < kColumns; ++column) {
    s.At(0, column) = Cell{U'a', static_cast<uint8_t>(column % 2 == 0 ? 7 : 8), 0};
  }
  EXPECT_EQ(Encode(diff, s),
            "\x1b[H\x1b[38;5;248;48;5;16ma\x1b[Ca\x1b[Ca\x1b[4D\x1b[38;5;240ma\x1b[Ca\x1b[Ca");
}

}  // namespace
}  // namespace orbilux
