/*
 * Works out where the picture goes and how large it is, and copies page rows into shaped or
 * enlarged pictures. Saved pictures rest on PageRowOf: FirstRows turns it round into a table at
 * compile time, while ShapePicture and ShapeCapture walk the picture rows and ask it which page
 * row to copy. For a window, FitPictureToWindow gives a place and two multiples, in the form
 * BuildAxisSamples takes for one axis at a time. Nothing here keeps state between calls.
 */
#include "picture/picture_fit.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdlib>

namespace orbilux {
namespace {

// For each page row, the first picture row at 4:3 that shows it; one more
// entry for the end.
constexpr std::array<int16_t, kPixelHeight + 1> FirstRows() {
  std::array<int16_t, kPixelHeight + 1> first{};
  int row = kFourByThreeHeight;
  // Both rows only go down, so one pass fills the table. Picture rows 0, 1, 2, 3 show page rows 0,
  // 1, 1, 2, so first[1] is 1 and first[2] is 3. The end entry stays 480, since row 479 shows page
  // row 349.
  for (int pageRow = kPixelHeight; pageRow >= 0; --pageRow) {
    while (row > 0 && PageRowOf(row - 1, PictureAspect::FourByThree) >= pageRow) --row;
    first[static_cast<size_t>(pageRow)] = static_cast<int16_t>(row);
  }
  return first;
}

constexpr std::array<int16_t, kPixelHeight + 1> kFirstRows = FirstRows();

constexpr int kMaxDefaultScale = 2;
// How far from 4:3 a picture of whole-number factors may be, in percent.
constexpr int64_t kShapeTolerancePercent = 10;

// The shape as a ratio of width to height.
struct Ratio {
  // 64 bits, so that products with window sizes do not overflow an int.
  int64_t width;
  int64_t height;
};

Ratio ShapeOf(bool squarePixels) {
  return squarePixels ? Ratio{kPixelWidth, kPixelHeight} : Ratio{kAspectWidth, kAspectHeight};
}

// Rounds a half up, for a numerator of 0 or more and a positive denominator: 7 / 2 gives (14 + 2)
// / 4 = 4.
int RoundedQuotient(int64_t numerator, int64_t denominator) {
  return static_cast<int>((2 * numerator + denominator) / (2 * denominator));
}

// The vertical multiple that goes with a horizontal one: the same with square
// pixels, else the whole number nearest to horizontal x 48/35.
int VerticalMultiple(int multipleX, bool squarePixels) {
  if (squarePixels) return multipleX;
  const int64_t num = int64_t{kPixelWidth} * kAspectHeight;  // 1920
  const int64_t den = int64_t{kPixelHeight} * kAspectWidth;  // 1400
  // For 2 this is 3840 / 1400 = 2.74, so 3; for 4 it is 5.49, so 5.
  return std::max(1, RoundedQuotient(multipleX * num, den));
}

// Whether width:height lies within the tolerance of 4:3, that is whether
// |3 width - 4 height| is at most that share of 4 height.
bool NearFourByThree(int64_t width, int64_t height) {
  const int64_t difference = std::abs(width * kAspectHeight - height * kAspectWidth);
  // Cross-multiplied to stay in whole numbers. 1280x1050 (2x3) differs by 360 against 4200 and
  // passes; 640x350 differs by 520 against 1400 and fails.
  return difference * 100 <= height * kAspectWidth * kShapeTolerancePercent;
}

// When the space left over is odd, the extra pixel falls to the right or the bottom.
PixelRect Centred(Size window, int width, int height) {
  return PixelRect{(window.width - width) / 2, (window.height - height) / 2, width, height};
}

}  // namespace

int FirstPictureRowOf(int pageRow, PictureAspect aspect) {
  if (aspect == PictureAspect::SquarePixels) return pageRow;
  return kFirstRows[static_cast<size_t>(pageRow)];
}

int LastPictureRowOf(int pageRow, PictureAspect aspect) {
  if (aspect == PictureAspect::SquarePixels) return pageRow;
  // The row before the next page row's first one. Page row 349 needs the table's end entry: 480 -
  // 1 = 479.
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

void WidenRow(std::span<const uint8_t> pictureRow, int scale, std::span<uint8_t> out) {
  assert(pictureRow.size() >= static_cast<size_t>(kPixelWidth));
  assert(out.size() >= static_cast<size_t>(kPixelWidth * scale));
  auto to = out.begin();
  for (int x = 0; x < kPixelWidth; ++x) {
    // fill_n returns the place after the run it wrote, where the next pixel's run begins.
    to = std::fill_n(to, scale, pictureRow[static_cast<size_t>(x)]);
  }
}

void ShapeCapture(std::span<const uint8_t, kPixelCount> page, PictureAspect aspect, int scale,
                  std::span<uint8_t> out) {
  const Size size = CaptureSize(aspect, scale);
  assert(out.size() >= static_cast<size_t>(size.width) * static_cast<size_t>(size.height));
  for (int row = 0; row < PictureHeight(aspect); ++row) {
    const auto from = page.subspan(static_cast<size_t>(PageRowOf(row, aspect)) * kPixelWidth,
                                   static_cast<size_t>(kPixelWidth));
    // The block of `scale` output rows for this picture row: at scale 3, row 2 starts at output
    // row 6. `first` runs on to the end of `out`, so the copies into rows 7 and 8 stay within it.
    const auto first = out.subspan(static_cast<size_t>(row) * static_cast<size_t>(scale) *
                                   static_cast<size_t>(size.width));
    WidenRow(from, scale, first);
    for (int copy = 1; copy < scale; ++copy) {
      std::copy_n(first.begin(), size.width,
                  first.begin() + static_cast<ptrdiff_t>(copy) * size.width);
    }
  }
}

// A scale below 1 counts as 1. Scale 2 gives 1280x960, or 1280x700 with square pixels.
Size WindowSizeForScale(int scale, bool squarePixels) {
  const int s = std::max(1, scale);
  const Ratio shape = ShapeOf(squarePixels);
  const int height = RoundedQuotient(int64_t{s} * kPixelWidth * shape.height, shape.width);
  return Size{s * kPixelWidth, height};
}

int DefaultScale(Size usableDesktop, bool squarePixels) {
  if (usableDesktop.width <= 0 || usableDesktop.height <= 0) return 1;
  for (int scale = kMaxDefaultScale; scale > 1; --scale) {
    const Size window = WindowSizeForScale(scale, squarePixels);
    if (window.width <= usableDesktop.width && window.height <= usableDesktop.height) return scale;
  }
  // Scale 1 is the answer even when its window does not fit either.
  return 1;
}

Size MinimumWindowSize(bool squarePixels) { return WindowSizeForScale(1, squarePixels); }

Size FitWindowToDesktop(Size wanted, Size usableDesktop, bool squarePixels) {
  if (usableDesktop.width <= 0 || usableDesktop.height <= 0) return wanted;
  if (wanted.width <= usableDesktop.width && wanted.height <= usableDesktop.height) return wanted;
  const Size least = MinimumWindowSize(squarePixels);
  // The wanted window's own shape, shrunk until both sides fit.
  int width = std::min(wanted.width, usableDesktop.width);
  int height = static_cast<int>(int64_t{width} * wanted.height / wanted.width);
  if (height > usableDesktop.height) {
    height = usableDesktop.height;
    // Taken from the wanted sides again, not from the width already rounded down. 1280x960 on a
    // 1200x700 desktop first becomes 1200x900, then 933x700.
    width = static_cast<int>(int64_t{height} * wanted.width / wanted.height);
  }
  // One side too small brings back the whole minimum size, which keeps the shape but may be larger
  // than the desktop.
  if (width < least.width || height < least.height) return least;
  return Size{width, height};
}

PictureLayout FitPictureToWindow(Size window, PictureShape shape) {
  PictureLayout layout;
  // An empty window gets an empty place and multiples of 1.
  if (window.width <= 0 || window.height <= 0) return layout;
  if (shape.integerScaling) {
    // Counts down from the widest multiple, so the first pair that passes is the largest. In a
    // 1920x1200 window 3x4 is 1400 tall and fails; 2x3 gives 1280x1050 at (320, 75).
    for (int mx = window.width / kPixelWidth; mx >= 1; --mx) {
      const int my = VerticalMultiple(mx, shape.squarePixels);
      if (my * kPixelHeight > window.height) continue;
      // Square pixels are meant to be 640:350, so the 4:3 test would wrongly turn them away.
      if (!shape.squarePixels &&
          !NearFourByThree(int64_t{mx} * kPixelWidth, int64_t{my} * kPixelHeight)) {
        continue;
      }
      layout.place = Centred(window, mx * kPixelWidth, my * kPixelHeight);
      layout.multipleX = mx;
      layout.multipleY = my;
      return layout;
    }
  }
  const Ratio ratio = ShapeOf(shape.squarePixels);
  // The smooth fit takes the full width first, and the full height only if that comes out too
  // tall.
  int width = window.width;
  int height = RoundedQuotient(int64_t{width} * ratio.height, ratio.width);
  if (height > window.height) {
    height = window.height;
    // The limit keeps rounding up from making the picture wider than the window.
    width = std::min(window.width, RoundedQuotient(int64_t{height} * ratio.width, ratio.height));
  }
  width = std::max(width, 1);
  height = std::max(height, 1);
  layout.place = Centred(window, width, height);
  // Rounded down, so the nearest-neighbour step does not pass the final size unless the picture is
  // below 1x. A 1000x750 picture gets 1 across and 2 down, and the linear step does the rest.
  layout.multipleX = std::max(1, width / kPixelWidth);
  layout.multipleY = std::max(1, height / kPixelHeight);
  return layout;
}

// Two source pixels doubled and shown on three output pixels give a step of 4/3 and centres at
// 0.17, 1.5 and 2.83: source 0 alone, an even blend of 0 and 1 (weight 128), then source 1 alone.
void BuildAxisSamples(int sourceSize, int multiple, std::span<AxisSample> out) {
  if (out.empty() || sourceSize <= 0) return;
  const int m = std::max(1, multiple);
  const int64_t enlarged = int64_t{sourceSize} * m;
  const double step = static_cast<double>(enlarged) / static_cast<double>(out.size());
  for (size_t o = 0; o < out.size(); ++o) {
    // The centre of output pixel o, in pixels of the enlarged picture.
    double u = (static_cast<double>(o) + 0.5) * step - 0.5;
    // When enlarging, the outermost centres fall beyond the first and last pixel centres; they
    // take the edge pixel.
    u = std::clamp(u, 0.0, static_cast<double>(enlarged - 1));
    const auto i0 = static_cast<int64_t>(std::floor(u));
    const int64_t i1 = std::min(i0 + 1, enlarged - 1);
    const auto first = static_cast<uint16_t>(i0 / m);
    const auto second = static_cast<uint16_t>(i1 / m);
    auto weight = static_cast<int>(std::lround((u - static_cast<double>(i0)) * 256.0));
    AxisSample sample{first, first, 0};
    // Two enlarged pixels from the same source pixel have one colour, so no blend is needed. A
    // weight that rounds to 256 becomes `second` alone, which keeps stored weights within 0 to
    // 255.
    if (second != first && weight > 0) {
      sample = weight >= 256 ? AxisSample{second, second, 0}
                             : AxisSample{first, second, static_cast<uint16_t>(weight)};
    }
    out[o] = sample;
  }
}

CellRect FitCellPicture(int columns, int rows, double cellAspect) {
  const int maxColumns = std::max(columns, 1);
  const int maxRows = std::max(rows, 1);
  // Written as a negated test so that a NaN also becomes 2.
  if (!(cellAspect > 0.1 && cellAspect < 10.0)) cellAspect = 2.0;
  // Width over height of the picture in cell widths is 4:3.
  const int width = std::clamp(
      static_cast<int>(std::floor(maxRows * cellAspect * kAspectWidth / kAspectHeight + 1e-9)), 1,
      maxColumns);
  // Worked out from the width after its limit. 80x24 cells at aspect 2 give 64x24; with only 30
  // columns the height becomes 11.25, rounded to 11.
  const int height = std::clamp(
      static_cast<int>(std::lround(width * double{kAspectHeight} / (kAspectWidth * cellAspect))), 1,
      maxRows);
  return {(maxColumns - width) / 2, (maxRows - height) / 2, width, height};
}

Size FourByThreeWithin(Size box) {
  int height = std::min(box.height, box.width * kAspectHeight / kAspectWidth);
  const int width = height * kAspectWidth / kAspectHeight;
  // Taken again from the rounded width, so it can only stay or shrink: a 101x50 box gives height
  // 50, width 66, then height 49.
  height = width * kAspectHeight / kAspectWidth;
  return Size{width, height};
}

}  // namespace orbilux
