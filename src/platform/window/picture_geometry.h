// Where the 640x350 picture goes in a window of any size, and how each window
// pixel samples it: nearest-neighbour up to a whole multiple, then linear to
// the final size.
#pragma once

#include <cstdint>
#include <span>

#include "platform/pc/screen.h"

namespace orbilux {

inline constexpr int kPictureWidth = kPixelWidth;
inline constexpr int kPictureHeight = kPixelHeight;
// The monitors of the time showed 640x350 at 4:3, so a pixel is 48/35 as tall
// as it is wide.
inline constexpr int kAspectWidth = 4;
inline constexpr int kAspectHeight = 3;

struct PictureShape {
  bool squarePixels = false;    // show 640:350 instead of 4:3
  bool integerScaling = false;  // whole multiples only
};

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct PictureLayout {
  Rect place;         // the picture inside the window; the rest is black bars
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

}  // namespace orbilux
