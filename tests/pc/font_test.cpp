// The glyph table, read for the shapes the characters must have.
#include "pc/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace orbilux {
namespace {

bool Blank(const Glyph& glyph) {
  return std::all_of(glyph.begin(), glyph.end(), [](uint8_t row) { return row == 0; });
}

TEST(Font, BlankCharactersAreBlank) {
  for (size_t character : {0x00u, 0x20u, 0xFFu})
    EXPECT_TRUE(Blank(kFont8x14[character])) << character;
}

TEST(Font, LettersAndDigitsAreDistinctAndNotBlank) {
  constexpr std::string_view kCharacters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!?.-+";
  for (size_t a = 0; a < kCharacters.size(); ++a) {
    const Glyph& glyph = kFont8x14[static_cast<uint8_t>(kCharacters[a])];
    EXPECT_FALSE(Blank(glyph)) << kCharacters[a];
    for (size_t b = a + 1; b < kCharacters.size(); ++b) {
      EXPECT_NE(glyph, kFont8x14[static_cast<uint8_t>(kCharacters[b])])
          << kCharacters[a] << " and " << kCharacters[b];
    }
  }
}

// Shapes that follow from what the characters are, so a wrong code page
// mapping shows.
TEST(Font, BlockAndLineCharactersHaveTheirShapes) {
  const Glyph& full = kFont8x14[0xDB];
  EXPECT_TRUE(std::all_of(full.begin(), full.end(), [](uint8_t row) { return row == 0xFF; }));

  struct Half {
    size_t character;
    size_t firstRow, lastRow;
    uint8_t bits;
  };
  for (const Half& half : {Half{0xDC, 7, 13, 0xFF}, Half{0xDD, 0, 13, 0xF0},
                           Half{0xDE, 0, 13, 0x0F}, Half{0xDF, 0, 6, 0xFF}}) {
    for (size_t row = 0; row < 14; ++row) {
      const bool inside = row >= half.firstRow && row <= half.lastRow;
      EXPECT_EQ(kFont8x14[half.character][row], inside ? half.bits : 0)
          << half.character << " row " << row;
    }
  }

  // A horizontal line (0xC4) has one full row; a vertical line (0xB3) is the
  // same non-empty bits in every row.
  const Glyph& horizontal = kFont8x14[0xC4];
  EXPECT_NE(std::find(horizontal.begin(), horizontal.end(), 0xFF), horizontal.end());
  const Glyph& vertical = kFont8x14[0xB3];
  EXPECT_NE(vertical[0], 0);
  EXPECT_TRUE(std::all_of(vertical.begin(), vertical.end(),
                          [&](uint8_t row) { return row == vertical[0]; }));
  // The dark shade is the light shade's pixels reversed.
  for (size_t row = 0; row < 14; ++row) {
    EXPECT_EQ(kFont8x14[0xB2][row], static_cast<uint8_t>(~kFont8x14[0xB0][row])) << row;
  }
}

TEST(Font, CharactersTheFontLacksShowAQuestionMark) {
  // The card suits heart, club and spade are not in the console font.
  for (size_t character : {0x03u, 0x05u, 0x06u}) {
    EXPECT_EQ(kFont8x14[character], kFont8x14['?']) << character;
  }
  // The diamond is, and must not be taken for the fallback.
  EXPECT_NE(kFont8x14[0x04], kFont8x14['?']);
}

}  // namespace
}  // namespace orbilux
