/*
 * Maps rows between the page and its saved picture, and copies a page into picture form. The table
 * for 4:3 is built at compile time from PageRowOf, so the look-ups by page row agree with the rows
 * ShapePicture copies.
 */
#include "platform/replay/picture_aspect.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace orbilux {

namespace {

// For each page row, the first picture row at 4:3 that shows it; one more
// entry for the end.
constexpr std::array<int16_t, kPixelHeight + 1> FirstRows() {
  std::array<int16_t, kPixelHeight + 1> first{};
  int row = kFourByThreeHeight;
  // Walks both row counts down together. Picture rows 1 and 2 both show page row 1, so its entry
  // is 1 and that of page row 2 is 3.
  for (int pageRow = kPixelHeight; pageRow >= 0; --pageRow) {
    while (row > 0 && PageRowOf(row - 1, PictureAspect::FourByThree) >= pageRow) --row;
    first[static_cast<size_t>(pageRow)] = static_cast<int16_t>(row);
  }
  return first;
}

constexpr std::array<int16_t, kPixelHeight + 1> kFirstRows = FirstRows();

}  // namespace

int FirstPictureRowOf(int pageRow, PictureAspect aspect) {
  if (aspect == PictureAspect::SquarePixels) return pageRow;
  return kFirstRows[static_cast<size_t>(pageRow)];
}

int LastPictureRowOf(int pageRow, PictureAspect aspect) {
  if (aspect == PictureAspect::SquarePixels) return pageRow;
  // The row before the next page row's first: for page row 1 that is 3 - 1 = 2. The extra end
  // entry, 480, gives 479 for the last page row.
  return kFirstRows[static_cast<size_t>(pageRow) + 1] - 1;
}

void ShapePicture(std::span<const uint8_t, kPixelCount> page, PictureAspect aspect,
                  std::span<uint8_t> out) {
  const int height = PictureHeight(aspect);
  assert(out.size() >= static_cast<size_t>(kPixelWidth * height));
  for (int row = 0; row < height; ++row) {
    const auto from = page.begin() + static_cast<ptrdiff_t>(PageRowOf(row, aspect)) * kPixelWidth;
    std::copy(from, from + kPixelWidth, out.begin() + static_cast<ptrdiff_t>(row) * kPixelWidth);
  }
}

}  // namespace orbilux
