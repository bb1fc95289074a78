#include "platform/pc/screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/font.h"

namespace orbilux {
namespace {

class ScreenTest : public ::testing::Test {
 protected:
  void Put(int row, int column, std::string_view text, uint8_t attribute = 0x07) {
    for (char c : text) screen->Cell(row, column++) = TextCell{static_cast<uint8_t>(c), attribute};
  }
  std::string Utf8(size_t capacity = 4096) {
    std::vector<char> out(capacity + 16, '#');  // guard bytes past the capacity
    const size_t length = TextScreenAsUtf8(*screen, out.data(), capacity);
    EXPECT_LE(length, capacity);
    for (size_t at = capacity; at < out.size(); ++at) EXPECT_EQ(out[at], '#') << "wrote past";
    return std::string(out.data(), length);
  }

  std::unique_ptr<ScreenMemory> screen = std::make_unique<ScreenMemory>();
};

TEST_F(ScreenTest, TextDropsTrailingBlanksAndTrailingEmptyRows) {
  EXPECT_EQ(Utf8(), "");
  Put(1, 1, "Orbilux   ");
  Put(3, 5, "x");
  Put(4, 1, "                ");
  EXPECT_EQ(Utf8(), "Orbilux\n\n    x\n");
  Put(25, 80, "!");
  EXPECT_EQ(Utf8(), "Orbilux\n\n    x\n" + std::string(21, '\n') + std::string(79, ' ') + "!\n");
}

TEST_F(ScreenTest, TextGivesCodePage437AsUtf8) {
  struct Case {
    uint8_t character;
    std::string_view utf8;
  };
  const Case cases[] = {
      {0x41, "A"},      {0x01, "\u263A"}, {0x7F, "\u2302"}, {0x82, "\u00E9"},
      {0x9E, "\u20A7"}, {0xB0, "\u2591"}, {0xC9, "\u2554"}, {0xDB, "\u2588"},
      {0xE0, "\u03B1"}, {0xE1, "\u00DF"}, {0xFB, "\u221A"}, {0xFE, "\u25A0"},
  };
  for (const Case& c : cases) {
    screen->text.fill(TextCell{});
    screen->Cell(2, 1) = TextCell{c.character, 0x07};
    std::string expected = "\n";  // the character is on row 2
    expected.append(c.utf8).push_back('\n');
    EXPECT_EQ(Utf8(), expected) << int{c.character};
  }
}

TEST_F(ScreenTest, NulAndCharacter255ShowAsBlanks) {
  screen->Cell(1, 1) = TextCell{0x00, 0x07};
  screen->Cell(1, 2) = TextCell{'a', 0x07};
  screen->Cell(1, 3) = TextCell{0xFF, 0x07};
  screen->Cell(2, 1) = TextCell{0x00, 0x07};
  screen->Cell(3, 1) = TextCell{0xFF, 0x07};
  EXPECT_EQ(Utf8(), " a\n");
}

TEST_F(ScreenTest, TextStopsBeforeACharacterThatDoesNotFit) {
  Put(1, 1, "ab");
  screen->Cell(1, 3) = TextCell{0xC9, 0x07};  // three bytes in UTF-8
  struct Case {
    size_t capacity;
    std::string_view text;
  };
  for (const Case& c : {Case{0, ""}, Case{1, "a"}, Case{2, "ab"}, Case{4, "ab"},
                        Case{5, "ab\u2554"}, Case{6, "ab\u2554\n"}}) {
    EXPECT_EQ(Utf8(c.capacity), c.text) << c.capacity;
  }
}

TEST_F(ScreenTest, AFullScreenFitsItsExactSize) {
  screen->text.fill(TextCell{0xCE, 0x07});  // three bytes each
  const size_t size = 25 * (80 * 3 + 1);
  EXPECT_EQ(Utf8(size).size(), size);
  EXPECT_EQ(Utf8(size - 1).size(), size - 1);  // all but the last line end
  EXPECT_EQ(Utf8(size - 2).size(), size - 4);  // and not the last cell either
}

TEST_F(ScreenTest, GraphicsShowsTheVisiblePage) {
  screen->mode = ScreenMode::Graphics;
  screen->pages[0].fill(3);
  screen->pages[1].fill(9);
  screen->pages[1][kPixelCount - 1] = 12;
  auto out = std::make_unique<Page>();
  for (int16_t visible : {int16_t{0}, int16_t{1}}) {
    screen->visiblePage = visible;
    RenderShown(*screen, *out);
    EXPECT_EQ(*out, screen->pages[static_cast<size_t>(visible)]) << visible;
  }
}

TEST_F(ScreenTest, TextModeDrawsEachCellInItsColours) {
  screen->pages[0].fill(5);  // pages are not what text mode shows
  Put(1, 1, "A", 0x1E);      // yellow on blue
  Put(25, 80, "B", 0x4F);    // white on red
  auto out = std::make_unique<Page>();
  RenderShown(*screen, *out);
  struct Cell {
    int row, column;
    char character;
    uint8_t foreground, background;
  };
  for (const Cell& cell : {Cell{1, 1, 'A', 14, 1}, Cell{25, 80, 'B', 15, 4}, Cell{1, 2, ' ', 7, 0},
                           Cell{12, 40, ' ', 7, 0}}) {
    const Glyph& glyph = kFont8x14[static_cast<uint8_t>(cell.character)];
    for (size_t line = 0; line < 14; ++line) {
      for (size_t bit = 0; bit < 8; ++bit) {
        const bool lit = (glyph[line] & (0x80u >> bit)) != 0;
        const size_t x = static_cast<size_t>(cell.column - 1) * 8 + bit;
        const size_t y = static_cast<size_t>(cell.row - 1) * 14 + line;
        EXPECT_EQ((*out)[y * kPixelWidth + x], lit ? cell.foreground : cell.background)
            << cell.character << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace orbilux
