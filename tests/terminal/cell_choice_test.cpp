/*
 * Checks what is sent to each kind of terminal. ChooseCells turns the environment's names into a
 * CellChoice; its kind configures the Downscaler that draws the picture, and its text field
 * selects the TextGlyphs table for CP437 characters, which FarewellText uses to write a text
 * screen. The Linux console test joins these: it reads a console font file with FontCodePoints and
 * holds both the picture's and the text's characters against it.
 */
#include "hosts/terminal/cell_choice.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "hosts/terminal/farewell_text.h"
#include "pc/cp437.h"

namespace orbilux {
namespace {

TEST(ChooseCells, FollowsTheTerminalAndTheLocale) {
  struct Case {
    const char* name;
    TerminalNames names;
    CellChoice expected;
  };
  constexpr CellKind kBraille = CellKind::Braille, kAsciiCells = CellKind::Ascii;
  constexpr TextCharacters kUtf8 = TextCharacters::Unicode, kAscii = TextCharacters::Ascii;
  constexpr TextCharacters kConsole = TextCharacters::LinuxConsole;
  constexpr ColourDepth k16 = ColourDepth::Sixteen, k256 = ColourDepth::Palette256;
  constexpr ColourDepth kRgb = ColourDepth::TrueColour, kNone = ColourDepth::None;
  // The names stand in the order TERM, COLORTERM, LC_ALL, LC_CTYPE, LANG. The first of the last
  // three that is neither null nor empty decides the locale, so LC_ALL of C beats a UTF-8 LANG. A
  // VT100 is recognised before the locale counts, while the Linux console gets its own characters
  // only under UTF-8.
  const Case cases[] = {
      {"UTF-8, 256 colours",
       {"xterm-256color", nullptr, nullptr, nullptr, "en_GB.UTF-8"},
       {kBraille, k256, kUtf8, CellReason::Unicode}},
      {"UTF-8, 24-bit colour",
       {"xterm", "truecolor", "C.UTF-8", nullptr, nullptr},
       {kBraille, kRgb, kUtf8, CellReason::Unicode}},
      {"utf8 spelt small, with a modifier",
       {"xterm", nullptr, nullptr, nullptr, "de_DE.utf8@euro"},
       {kBraille, k16, kUtf8, CellReason::Unicode}},
      {"a locale named UTF-8 alone",
       {"xterm", nullptr, nullptr, "UTF-8", nullptr},
       {kBraille, k16, kUtf8, CellReason::Unicode}},
      {"LANG=C",
       {"xterm-256color", nullptr, nullptr, nullptr, "C"},
       {kAsciiCells, k256, kAscii, CellReason::NotUtf8}},
      {"no locale at all is C",
       {"xterm", nullptr, nullptr, nullptr, nullptr},
       {kAsciiCells, k16, kAscii, CellReason::NotUtf8}},
      {"Latin-1",
       {"xterm", nullptr, nullptr, nullptr, "en_US.ISO-8859-1"},
       {kAsciiCells, k16, kAscii, CellReason::NotUtf8}},
      {"a locale without a codeset",
       {"xterm", nullptr, nullptr, nullptr, "en_US"},
       {kAsciiCells, k16, kAscii, CellReason::NotUtf8}},
      {"LC_ALL=C over a UTF-8 LANG",
       {"xterm", nullptr, "C", "C.UTF-8", "en_GB.UTF-8"},
       {kAsciiCells, k16, kAscii, CellReason::NotUtf8}},
      {"LC_CTYPE over LANG",
       {"xterm", nullptr, nullptr, "POSIX", "en_GB.UTF-8"},
       {kAsciiCells, k16, kAscii, CellReason::NotUtf8}},
      {"an empty LC_ALL is unset",
       {"xterm", nullptr, "", "C.UTF-8", "C"},
       {kBraille, k16, kUtf8, CellReason::Unicode}},
      {"the Linux console: its font's characters, 16 colours whatever COLORTERM says",
       {"linux", "truecolor", nullptr, nullptr, "C.UTF-8"},
       {kAsciiCells, k16, kConsole, CellReason::LinuxConsole}},
      {"the Linux console by another terminfo name",
       {"linux-16color", nullptr, nullptr, nullptr, "C.UTF-8"},
       {kAsciiCells, k16, kConsole, CellReason::LinuxConsole}},
      {"the Linux console without UTF-8",
       {"linux", "truecolor", nullptr, nullptr, "C"},
       {kAsciiCells, k16, kAscii, CellReason::NotUtf8}},
      {"a name that only begins with linux",
       {"linuxish", nullptr, nullptr, nullptr, "C.UTF-8"},
       {kBraille, k16, kUtf8, CellReason::Unicode}},
      {"a VT100: no colour, even in UTF-8",
       {"vt100", "truecolor", "C.UTF-8", nullptr, nullptr},
       {kAsciiCells, kNone, kAscii, CellReason::Vt100}},
      {"a VT102",
       {"vt102", nullptr, nullptr, nullptr, "C"},
       {kAsciiCells, kNone, kAscii, CellReason::Vt100}},
      {"a VT100 by another terminfo name",
       {"vt100-am", nullptr, nullptr, nullptr, "C.UTF-8"},
       {kAsciiCells, kNone, kAscii, CellReason::Vt100}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseCells(c.names), c.expected) << c.name;
  }
}

TEST(CellChoiceText, SaysWhatWasChosenAndWhy) {
  const CellChoice console{CellKind::Ascii, ColourDepth::Sixteen, TextCharacters::LinuxConsole,
                           CellReason::LinuxConsole};
  EXPECT_EQ(CellChoiceText(console, ""),
            "cells: ascii (chosen for the Linux console), 16 colours, text in the Linux console "
            "font's characters");
  const CellChoice vt100{CellKind::Ascii, ColourDepth::None, TextCharacters::Ascii,
                         CellReason::Vt100};
  // A name given as the second argument is printed in place of the choice's own kind and reason;
  // colours and characters still come from the choice.
  EXPECT_EQ(CellChoiceText(vt100, "halfblock"),
            "cells: halfblock (as --cells asked), no colour, text in ASCII");
}

// The code points of a PSF font's Unicode table (PSF1 or PSF2), read as the
// console reads it; empty where the file cannot be read.
std::set<char32_t> FontCodePoints(const char* path) {
  std::vector<uint8_t> d;
  // gzopen also reads files that are not compressed, so a plain font file works as well.
  gzFile file = gzopen(path, "rb");
  if (file == nullptr) return {};
  std::array<uint8_t, 4096> chunk{};
  for (int got; (got = gzread(file, chunk.data(), chunk.size())) > 0;) {
    d.insert(d.end(), chunk.begin(), chunk.begin() + got);
  }
  gzclose(file);
  // Reads four bytes without a bounds check; the caller's test for more than 32 bytes covers the
  // offsets used, up to 20 + 3.
  const auto le32 = [&](size_t at) {
    return size_t{d[at]} | size_t{d[at + 1]} << 8 | size_t{d[at + 2]} << 16 |
           size_t{d[at + 3]} << 24;
  };
  std::set<char32_t> points;
  bool sequence = false;
  if (d.size() > 4 && d[0] == 0x36 && d[1] == 0x04) {
    const size_t count = (d[2] & 1) != 0 ? 512 : 256;
    // PSF1 has a 4-byte header, then the glyphs at d[3] bytes each, then 16-bit little-endian
    // entries. With 256 glyphs of 16 bytes the table starts at 4 + 4096 = 4100.
    for (size_t at = 4 + count * d[3]; at + 1 < d.size(); at += 2) {
      const char32_t value = char32_t{d[at]} | char32_t{d[at + 1]} << 8;
      if (value == 0xFFFF || value == 0xFFFE) {
        // 0xFFFE opens a sequence of combined characters and 0xFFFF ends the glyph's entry. Code
        // points inside a sequence are skipped, as the glyph stands for the combination and not
        // for each of them.
        sequence = value == 0xFFFE;
      } else if (!sequence) {
        points.insert(value);
      }
    }
  } else if (d.size() > 32 && d[0] == 0x72 && d[1] == 0xB5) {
    // PSF2 keeps the header size at offset 8, the glyph count at 16 and the bytes per glyph at 20;
    // the table follows the glyphs and is UTF-8.
    for (size_t at = le32(8) + le32(16) * le32(20); at < d.size();) {
      const uint8_t lead = d[at];
      // 0xFE and 0xFF do not occur in UTF-8, so they can serve as the sequence and end marks.
      if (lead >= 0xFE) {
        sequence = lead == 0xFE;
        ++at;
        continue;
      }
      const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      // The mask keeps the lead byte's payload: E2 94 80 has length 3, so 0xE2 & 0x0F is 2, and
      // the two six-bit steps give 0x94 and then 0x2500.
      char32_t point = length == 1 ? lead : lead & (0x7Fu >> length);
      for (size_t k = 1; k < length && at + k < d.size(); ++k) {
        point = point << 6 | (d[at + k] & 0x3Fu);
      }
      if (!sequence) points.insert(point);
      at += length;
    }
  }
  return points;
}

// Every glyph of the picture, the text and the page's text that the Linux
// console is sent is in the console's own font, and no character the font
// has is swapped for a look-alike.
TEST(ChooseCells, TheLinuxConsoleIsSentOnlyWhatItsFontShows) {
  const std::set<char32_t> font = FontCodePoints(ORBILUX_CONSOLE_FONT_FILE);
  // A font that could not be read gives an empty set and stops the test here.
  ASSERT_GT(font.size(), 200u) << ORBILUX_CONSOLE_FONT_FILE;
  const CellChoice choice = ChooseCells({"linux", nullptr, nullptr, nullptr, "C.UTF-8"});

  const TextGlyphs& text = TextGlyphsOf(choice.text);
  for (int c = 0; c < 256; ++c) {
    const auto character = static_cast<uint8_t>(c);
    EXPECT_TRUE(font.contains(text[character])) << "character " << c;
    if (!IsBlankCharacter(character) && font.contains(kCp437ToUnicode[character])) {
      EXPECT_EQ(text[character], kCp437ToUnicode[character]) << "character " << c;
    }
  }

  // One picture pixel a dot: cell i shows dot pattern i, every pattern there is.
  const DotShape shape = DotsPerCell(choice.kind);
  // Whole cells must tile the page exactly, or the dots set below would fall in other cells than
  // intended.
  ASSERT_EQ(kPixelWidth % shape.across, 0);
  ASSERT_EQ(kPixelHeight % shape.down, 0);
  const int columns = kPixelWidth / shape.across, rows = kPixelHeight / shape.down;
  const int dots = shape.across * shape.down;
  auto page = std::make_unique<Page>();
  for (int cell = 0; cell < columns * rows; ++cell) {
    for (int dot = 0; dot < dots; ++dot) {
      // The cell number, taken modulo the number of patterns, is a bit mask: bit n lights dot n,
      // counted left to right and then down. With two or more dots to a cell, cell 3 lights dots 0
      // and 1.
      if ((cell % (1 << dots) >> dot & 1) == 0) continue;
      const int x = cell % columns * shape.across + dot % shape.across;
      const int y = cell / columns * shape.down + dot / shape.across;
      (*page)[static_cast<size_t>(y * kPixelWidth + x)] = 10;
    }
  }
  Downscaler downscaler;
  downscaler.Configure(choice.kind, columns, rows);
  // The cells buffer is sized and strided by columns, so the downscaler must have kept the grid it
  // was asked for.
  ASSERT_EQ(downscaler.Columns(), columns);
  ASSERT_EQ(downscaler.Rows(), rows);
  std::vector<Cell> cells(static_cast<size_t>(columns * rows));
  downscaler.Draw(*page, cells.data(), columns);
  std::set<char32_t> glyphs;
  for (const Cell& cell : cells) glyphs.insert(cell.glyph);
  // Without this a Downscaler that drew only blanks would pass the font check.
  EXPECT_GT(glyphs.size(), 1u) << "the patterns were drawn";
  for (char32_t glyph : glyphs) {
    EXPECT_TRUE(font.contains(glyph)) << "picture glyph U+" << std::hex << uint32_t{glyph};
  }
}

TEST(TextGlyphsOf, AsciiTakesLookAlikesAndUnicodeTheCodePage) {
  const TextGlyphs& ascii = TextGlyphsOf(TextCharacters::Ascii);
  const TextGlyphs& unicode = TextGlyphsOf(TextCharacters::Unicode);
  for (int c = 0; c < 256; ++c) {
    const auto character = static_cast<uint8_t>(c);
    // Every byte, control codes included, must become one printable ASCII character, 0x20 to 0x7E.
    EXPECT_GE(ascii[character], U' ') << c;
    EXPECT_LT(ascii[character], 0x7Fu) << c;
    const char32_t shown = IsBlankCharacter(character) ? U' ' : kCp437ToUnicode[character];
    EXPECT_EQ(unicode[character], shown) << c;
    if (c >= 0x20 && c < 0x7F) {
      EXPECT_EQ(ascii[character], static_cast<char32_t>(c)) << c;
    }
  }
  struct Case {
    uint8_t character;
    char32_t expected;
  };
  // CP437 0x82 is an e with an acute accent, 0xC4 a horizontal line and 0xDB a full block.
  const Case cases[] = {{0x82, U'e'}, {0x99, U'O'}, {0xC4, U'-'}, {0xB3, U'|'}, {0xDA, U'+'},
                        {0xCD, U'='}, {0x18, U'^'}, {0x1B, U'<'}, {0xDB, U'#'}, {0xFF, U' '}};
  for (const Case& c : cases) {
    EXPECT_EQ(ascii[c.character], c.expected) << int{c.character};
  }
}

TEST(FarewellText, WritesTheScreenInTheTerminalsCharacters) {
  auto screen = std::make_unique<ScreenMemory>();
  const std::string_view line = "\xC4 Caf\x82 \xC4";
  for (size_t i = 0; i < line.size(); ++i) {
    screen->Cell(2, static_cast<int>(i) + 1).character = static_cast<uint8_t>(line[i]);
  }
  std::array<char, kTextScreenUtf8Capacity> text{};
  const auto written = [&](TextCharacters characters) {
    const size_t length = FarewellText(*screen, TextGlyphsOf(characters), text.data(), text.size());
    return std::string(text.data(), length);
  };
  // Row 1 is blank and becomes the leading newline; blanks after the text and the empty rows below
  // it are not written.
  EXPECT_EQ(written(TextCharacters::Ascii), "\n- Cafe -\n");
  std::array<char, kTextScreenUtf8Capacity> utf8{};
  const size_t length = TextScreenAsUtf8(*screen, utf8.data(), utf8.size());
  EXPECT_EQ(written(TextCharacters::Unicode), std::string(utf8.data(), length));
  EXPECT_EQ(written(TextCharacters::Unicode), "\n\u2500 Caf\u00E9 \u2500\n");
}

}  // namespace
}  // namespace orbilux
