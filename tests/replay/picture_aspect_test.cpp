/*
 * Checks the mapping between the 350 rows of a page and the rows of the shown picture, 480 in the
 * 4:3 shape or 350 with square pixels. PageRowOf is tested first against the geometry; the tests
 * of row ranges and of whole pictures then take it as their reference. The width does not change,
 * so 4:3 is reached by showing 130 rows twice.
 */
#include "platform/replay/picture_aspect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace orbilux {
namespace {

// How often each page row is shown in the 4:3 picture.
std::vector<int> RowRepeats() {
  std::vector<int> repeats(kPixelHeight, 0);
  for (int row = 0; row < kFourByThreeHeight; ++row) {
    ++repeats[static_cast<size_t>(PageRowOf(row, PictureAspect::FourByThree))];
  }
  return repeats;
}

TEST(PictureAspect, FourByThreeShowsEachRowUnderThePictureRowsCentre) {
  EXPECT_EQ(PictureHeight(PictureAspect::FourByThree), 480);
  EXPECT_EQ(PictureHeight(PictureAspect::SquarePixels), 350);
  int previous = 0;
  for (int row = 0; row < kFourByThreeHeight; ++row) {
    // Row 1 has its centre at 1.5 * 350 / 480 = 1.09 and row 2 at 1.82, so both show page row 1.
    // The centre is (2 * row + 1) * 35 / 96, an odd number over an even one, so it never falls on
    // a border between page rows.
    const int pageRow = PageRowOf(row, PictureAspect::FourByThree);
    // The picture row's centre, in page rows, lies inside the page row shown.
    const double centre = (row + 0.5) * kPixelHeight / kFourByThreeHeight;
    EXPECT_LE(pageRow, centre) << row;
    EXPECT_GT(pageRow + 1, centre) << row;
    EXPECT_GE(pageRow, previous) << row;
    previous = pageRow;
  }
  EXPECT_EQ(PageRowOf(0, PictureAspect::FourByThree), 0);
  EXPECT_EQ(PageRowOf(kFourByThreeHeight - 1, PictureAspect::FourByThree), kPixelHeight - 1);
}

TEST(PictureAspect, DoubledRowsAreSpreadEvenly) {
  const std::vector<int> repeats = RowRepeats();
  int doubled = 0;
  int lastDoubled = -1;
  for (int pageRow = 0; pageRow < kPixelHeight; ++pageRow) {
    const int n = repeats[static_cast<size_t>(pageRow)];
    // No page row may be lost or shown three times.
    ASSERT_TRUE(n == 1 || n == 2) << pageRow << " shown " << n << " times";
    if (n != 2) continue;
    ++doubled;
    // 130 of 350 rows are doubled: one in every 2 or 3.
    if (lastDoubled >= 0) {
      EXPECT_GE(pageRow - lastDoubled, 2) << pageRow;
      EXPECT_LE(pageRow - lastDoubled, 3) << pageRow;
    }
    lastDoubled = pageRow;
  }
  EXPECT_EQ(doubled, kFourByThreeHeight - kPixelHeight);
}

TEST(PictureAspect, FirstAndLastPictureRowsBoundEachPageRow) {
  for (const PictureAspect aspect : {PictureAspect::FourByThree, PictureAspect::SquarePixels}) {
    int expectedFirst = 0;
    for (int pageRow = 0; pageRow < kPixelHeight; ++pageRow) {
      const int first = FirstPictureRowOf(pageRow, aspect);
      const int last = LastPictureRowOf(pageRow, aspect);
      // Each range must start right after the one before, so no picture row is skipped or claimed
      // twice: in 4:3, page row 0 has row 0 and page row 1 has rows 1 and 2.
      EXPECT_EQ(first, expectedFirst) << pageRow;
      for (int row = first; row <= last; ++row) EXPECT_EQ(PageRowOf(row, aspect), pageRow);
      expectedFirst = last + 1;
    }
    EXPECT_EQ(expectedFirst, PictureHeight(aspect));
  }
}

TEST(PictureAspect, ShapedPictureRepeatsWholeRowsAndKeepsTheColours) {
  std::vector<uint8_t> page(kPixelCount);
  for (int y = 0; y < kPixelHeight; ++y) {
    for (int x = 0; x < kPixelWidth; ++x) {
      // Neighbouring rows differ in every pixel, so a row taken from one too high or too low is
      // wrong all along its width.
      page[static_cast<size_t>(y * kPixelWidth + x)] = static_cast<uint8_t>((x * 7 + y) % 16);
    }
  }
  const std::span<const uint8_t, kPixelCount> pageSpan(page.data(), kPixelCount);
  for (const PictureAspect aspect : {PictureAspect::FourByThree, PictureAspect::SquarePixels}) {
    // 0xEE is no colour index, so a pixel left unwritten counts as wrong, and the extra element
    // gives even the largest picture a byte to watch after its end.
    std::vector<uint8_t> picture(kLargestPictureCount + 1, 0xEE);
    ShapePicture(pageSpan, aspect, picture);
    const int height = PictureHeight(aspect);
    size_t wrong = 0;
    for (int y = 0; y < height; ++y) {
      const int from = PageRowOf(y, aspect);
      for (int x = 0; x < kPixelWidth; ++x) {
        if (picture[static_cast<size_t>(y * kPixelWidth + x)] !=
            page[static_cast<size_t>(from * kPixelWidth + x)]) {
          ++wrong;
        }
      }
    }
    EXPECT_EQ(wrong, 0u);
    // Nothing is written past the picture.
    EXPECT_EQ(picture[static_cast<size_t>(height * kPixelWidth)], 0xEE);
  }
}

}  // namespace
}  // namespace orbilux
