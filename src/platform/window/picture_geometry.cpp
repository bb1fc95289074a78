/*
 * Computes window sizes and the picture's place in whole numbers from one ratio of width to
 * height, then works out the samples along one axis at a time. The layout carries the whole
 * multiples that the sampling step takes as its enlargement, and a linear blend covers what is
 * left to the final size.
 */
#include "platform/window/picture_geometry.h"

#include <algorithm>
#include <cmath>

namespace orbilux {
namespace {

constexpr int kMaxDefaultScale = 2;

// The shape as a ratio of width to height.
struct Ratio {
  int64_t width;
  int64_t height;
};

Ratio ShapeOf(bool squarePixels) {
  return squarePixels ? Ratio{kPictureWidth, kPictureHeight} : Ratio{kAspectWidth, kAspectHeight};
}

// Rounds halves up, for a numerator of at least 0 and a positive denominator: 7 / 2 gives (14 + 2)
// / 4 = 4.
int RoundedQuotient(int64_t numerator, int64_t denominator) {
  return static_cast<int>((2 * numerator + denominator) / (2 * denominator));
}

// The vertical multiple that goes with a horizontal one: the same with square
// pixels, else the whole number nearest to horizontal x 48/35.
int VerticalMultiple(int multipleX, bool squarePixels) {
  if (squarePixels) return multipleX;
  const int64_t num = int64_t{kPictureWidth} * kAspectHeight;  // 1920
  const int64_t den = int64_t{kPictureHeight} * kAspectWidth;  // 1400
  // A horizontal 1 gives 1.37, so 1; a horizontal 2 gives 3840 / 1400 = 2.74, so 3.
  return std::max(1, RoundedQuotient(multipleX * num, den));
}

// An odd spare pixel goes to the right or the bottom.
Rect Centred(Size window, int width, int height) {
  return Rect{(window.width - width) / 2, (window.height - height) / 2, width, height};
}

}  // namespace

Size WindowSizeForScale(int scale, bool squarePixels) {
  const int s = std::max(1, scale);
  const Ratio shape = ShapeOf(squarePixels);
  // Scale 2 gives 1280 x 3 / 4 = 960 at 4:3, and 700 with square pixels.
  const int height = RoundedQuotient(int64_t{s} * kPictureWidth * shape.height, shape.width);
  return Size{s * kPictureWidth, height};
}

int DefaultScale(Size usableDesktop, bool squarePixels) {
  if (usableDesktop.width <= 0 || usableDesktop.height <= 0) return 1;
  for (int scale = kMaxDefaultScale; scale > 1; --scale) {
    const Size window = WindowSizeForScale(scale, squarePixels);
    if (window.width <= usableDesktop.width && window.height <= usableDesktop.height) return scale;
  }
  return 1;
}

PictureLayout FitPictureToWindow(Size window, PictureShape shape) {
  PictureLayout layout;
  if (window.width <= 0 || window.height <= 0) return layout;
  if (shape.integerScaling) {
    // The widest multiple is tried first. At 4:3 a 1920x1080 window starts at 3 by 4, whose 1400
    // lines are too tall, then takes 2 by 3, which is 1280x1050.
    for (int mx = window.width / kPictureWidth; mx >= 1; --mx) {
      const int my = VerticalMultiple(mx, shape.squarePixels);
      if (my * kPictureHeight > window.height) continue;
      layout.place = Centred(window, mx * kPictureWidth, my * kPictureHeight);
      layout.multipleX = mx;
      layout.multipleY = my;
      return layout;
    }
  }
  const Ratio ratio = ShapeOf(shape.squarePixels);
  // The full width is tried first; if that is too tall, the height sets the size. At 4:3 a
  // 1920x1080 window would need 1440 lines, so the picture becomes 1440x1080.
  int width = window.width;
  int height = RoundedQuotient(int64_t{width} * ratio.height, ratio.width);
  if (height > window.height) {
    height = window.height;
    width = std::min(window.width, RoundedQuotient(int64_t{height} * ratio.width, ratio.height));
  }
  width = std::max(width, 1);
  height = std::max(height, 1);
  layout.place = Centred(window, width, height);
  // Below 640 wide or 350 tall the multiple stays 1, and the linear step alone shrinks the
  // picture.
  layout.multipleX = std::max(1, width / kPictureWidth);
  layout.multipleY = std::max(1, height / kPictureHeight);
  return layout;
}

void BuildAxisSamples(int sourceSize, int multiple, std::span<AxisSample> out) {
  if (out.empty() || sourceSize <= 0) return;
  const int m = std::max(1, multiple);
  const int64_t enlarged = int64_t{sourceSize} * m;
  const double step = static_cast<double>(enlarged) / static_cast<double>(out.size());
  for (size_t o = 0; o < out.size(); ++o) {
    // The centre of output pixel o, in pixels of the enlarged picture.
    double u = (static_cast<double>(o) + 0.5) * step - 0.5;
    // When enlarging, the outermost centres fall outside the picture (u = -0.25 at a step of 0.5),
    // so they are held to its edge pixels.
    u = std::clamp(u, 0.0, static_cast<double>(enlarged - 1));
    const auto i0 = static_cast<int64_t>(std::floor(u));
    const int64_t i1 = std::min(i0 + 1, enlarged - 1);
    const auto first = static_cast<uint16_t>(i0 / m);
    const auto second = static_cast<uint16_t>(i1 / m);
    auto weight = static_cast<int>(std::lround((u - static_cast<double>(i0)) * 256.0));
    AxisSample sample{first, first, 0};
    // Two neighbours inside one source pixel need no blend. With 2 source pixels, a multiple of 2
    // and 5 outputs, the step is 0.8: output 1 lies at u = 0.7, within source pixel 0, while
    // output 2 lies at 1.5 and blends source pixels 0 and 1 at weight 128.
    if (second != first && weight > 0) {
      // A weight that rounds up to 256 becomes the second pixel alone, which keeps stored weights
      // below 256.
      sample = weight >= 256 ? AxisSample{second, second, 0}
                             : AxisSample{first, second, static_cast<uint16_t>(weight)};
    }
    out[o] = sample;
  }
}

}  // namespace orbilux
