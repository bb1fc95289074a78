// The shape of saved pictures. The 640x350 page was shown on 4:3 monitors, so
// a screenshot or a recording holds it as 640x480 by default: each picture row
// shows the page row under its centre (nearest neighbour), so every page row
// appears once or twice, lines stay sharp and only the 16 colours occur.
// Square pixels keep the page's own 640x350.
#pragma once

#include <cstdint>
#include <span>

#include "platform/pc/screen.h"

namespace orbilux {

enum class PictureAspect { FourByThree, SquarePixels };

// The aspect --square-pixels asks for.
constexpr PictureAspect AspectFor(bool squarePixels) {
  return squarePixels ? PictureAspect::SquarePixels : PictureAspect::FourByThree;
}

inline constexpr int kFourByThreeHeight = kPixelWidth * 3 / 4;  // 480
inline constexpr int kLargestPictureCount = kPixelWidth * kFourByThreeHeight;

constexpr int PictureHeight(PictureAspect aspect) {
  return aspect == PictureAspect::FourByThree ? kFourByThreeHeight : kPixelHeight;
}

// The page row that picture row `row` (0 .. PictureHeight - 1) shows.
constexpr int PageRowOf(int row, PictureAspect aspect) {
  if (aspect == PictureAspect::SquarePixels) return row;
  return (2 * row + 1) * kPixelHeight / (2 * kFourByThreeHeight);
}

// The first picture row that shows page row `pageRow`.
int FirstPictureRowOf(int pageRow, PictureAspect aspect);
// The last picture row that shows page row `pageRow`.
int LastPictureRowOf(int pageRow, PictureAspect aspect);

// The picture of a page (640 x PictureHeight colour indices) written to the
// start of `out`, which holds at least that many.
void ShapePicture(std::span<const uint8_t, kPixelCount> page, PictureAspect aspect,
                  std::span<uint8_t> out);

}  // namespace orbilux
