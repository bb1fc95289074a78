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

// The largest picture of the right shape that fits the window, centred. With
// integer scaling both axes are whole multiples, the vertical one the nearest
// to the 4:3 shape; a window too small for 1x falls back to the smooth fit.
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
