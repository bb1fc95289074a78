/*
 * Checks how the 80 by 25 text screen becomes UTF-8: which blanks and rows are dropped, how code
 * page 437 is mapped, and where the text ends in a short buffer. Each test writes cells into its
 * own screen and compares the converted text, through a helper that also checks that nothing lands
 * past the capacity.
 */
#include "pc/screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
  // Rows 4 to 24 are empty but now lie above text, so they give 21 line ends; the 79 blanks before
  // column 80 stay too.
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
  // The leading NUL keeps its place as a space, the 255 after the letter goes as a trailing blank,
  // and rows 2 and 3 count as empty.
  EXPECT_EQ(Utf8(), " a\n");
}

TEST_F(ScreenTest, TextStopsBeforeACharacterThatDoesNotFit) {
  Put(1, 1, "ab");
  screen->Cell(1, 3) = TextCell{0xC9, 0x07};  // three bytes in UTF-8
  struct Case {
    size_t capacity;
    std::string_view text;
  };
  // The third character needs bytes 3 to 5, so a capacity of 4 still gives two letters; 5 holds
  // it, and 6 the line end as well.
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
  // The whole is 6025 bytes; 6023 leave only two for the last cell's three, so the text ends at
  // 6021.
  EXPECT_EQ(Utf8(size - 2).size(), size - 4);  // and not the last cell either
}

}  // namespace
}  // namespace orbilux
