// The picture's shape and where it goes. The monitors of the time showed the
// 640x350 page at 4:3, so a pixel is 48/35 as tall as it is wide; with
// square pixels the page keeps its own 640:350. Here the rule is applied to
// every place the picture goes: a window (a whole-multiple or a smooth fit,
// and how each window pixel samples the page), a terminal's cells, a sixel
// image, and the saved pictures (screenshots and recordings, whose rows
// repeat page rows).
#pragma once

#include <cstdint>
#include <span>

#include "pc/screen.h"

namespace orbilux {

inline constexpr int kAspectWidth = 4;
inline constexpr int kAspectHeight = 3;

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle of pixels.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool Empty() const { return width == 0 || height == 0; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// ---- Saved pictures ----
//
// A screenshot or a recording holds the page as 640x480 by default: each
// picture row shows the page row under its centre (nearest neighbour), so
// every page row appears once or twice, lines stay sharp and only the 16
// colours occur. Square pixels keep the page's own 640x350.

enum class PictureAspect { FourByThree, SquarePixels };

// The aspect --square-pixels asks for.
constexpr PictureAspect AspectFor(bool squarePixels) {
  return squarePixels ? PictureAspect::SquarePixels : PictureAspect::FourByThree;
}

inline constexpr int kFourByThreeHeight = kPixelWidth * kAspectHeight / kAspectWidth;  // 480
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

// A saved picture may be enlarged by a whole factor (--capture-scale): every
// pixel of the picture above becomes a `scale` x `scale` block, nearest
// neighbour, so the 16 colours and the sharp lines stay.
inline constexpr int kLargestCaptureScale = 8;

// The saved picture's size at `scale`.
constexpr Size CaptureSize(PictureAspect aspect, int scale) {
  return Size{kPixelWidth * scale, PictureHeight(aspect) * scale};
}

// Row `pictureRow` of a shaped picture (kPixelWidth indices) enlarged
// `scale` times along it, into the start of `out` (kPixelWidth x scale).
void WidenRow(std::span<const uint8_t> pictureRow, int scale, std::span<uint8_t> out);

// The picture of `page` at `scale` (CaptureSize), written to the start of
// `out`, which holds at least that many.
void ShapeCapture(std::span<const uint8_t, kPixelCount> page, PictureAspect aspect, int scale,
                  std::span<uint8_t> out);

// ---- A window ----
//
// Nearest-neighbour up to a whole multiple, then linear to the final size.

struct PictureShape {
  bool squarePixels = false;    // show 640:350 instead of 4:3
  bool integerScaling = false;  // whole multiples only
};

struct PictureLayout {
  PixelRect place;    // the picture inside the window; the rest is black bars
  int multipleX = 1;  // the nearest-neighbour step enlarges by these whole multiples
  int multipleY = 1;
  friend bool operator==(const PictureLayout&, const PictureLayout&) = default;
};

// The window for `--scale N`: N x 640 wide, N x 480 tall (N x 350 with square
// pixels).
Size WindowSizeForScale(int scale, bool squarePixels);

// The largest scale up to 2 whose window fits in the usable desktop; at
// least 1. A size of 0 means the desktop is not known.
int DefaultScale(Size usableDesktop, bool squarePixels);

// The smallest window: the picture at 1x, where every pixel column of the
// 8-pixel-wide font still shows, so the text stays legible.
Size MinimumWindowSize(bool squarePixels);

// The window `wanted` (of the picture's shape) made to fit the usable desktop
// less the window's frame: shrunk to the largest window of the same shape
// that fits, never below MinimumWindowSize. An unknown desktop (size 0)
// changes nothing.
Size FitWindowToDesktop(Size wanted, Size usableDesktop, bool squarePixels);

// The largest picture of the right shape that fits the window, centred.
//
// With integer scaling every picture pixel is a block of whole window pixels:
// mx wide and my tall. For each horizontal factor mx the vertical one is the
// whole number nearest mx x 48/35 (mx with square pixels); the largest pair
// that fits the window and keeps the picture within 10% of 4:3 is taken
// (2x3, 3x4, 4x5, 5x7, ...). 1x1 is 640:350, far from 4:3, so a window with
// no such pair (below 1280x1050) gets the smooth 4:3 fit instead, as does a
// square-pixel window too small for 1x.
PictureLayout FitPictureToWindow(Size window, PictureShape shape);

// One output pixel along an axis: it blends source pixels `first` and
// `second`, `second` weighing `weight` / 256. weight 0 means `first` alone,
// and then second == first.
struct AxisSample {
  uint16_t first = 0;
  uint16_t second = 0;
  uint16_t weight = 0;
  friend bool operator==(const AxisSample&, const AxisSample&) = default;
};

// Samples for out.size() output pixels showing `sourceSize` source pixels
// enlarged by `multiple` with nearest-neighbour, then linearly resized, as a
// graphics card samples a texture at pixel centres.
void BuildAxisSamples(int sourceSize, int multiple, std::span<AxisSample> out);

// ---- A terminal ----

// A place in cells from the top-left (0-based).
struct CellRect {
  int left = 0, top = 0, columns = 0, rows = 0;
  friend bool operator==(const CellRect&, const CellRect&) = default;
};

// The largest 4:3 rectangle of at least one cell within `columns` x `rows`
// cells, centred. `cellAspect` is a cell's height over its width; one
// outside 0.1 .. 10 is taken as 2.
CellRect FitCellPicture(int columns, int rows, double cellAspect);

// The largest 4:3 picture of whole pixels within `box`, each side rounded
// down: a sixel image.
Size FourByThreeWithin(Size box);

}  // namespace orbilux
