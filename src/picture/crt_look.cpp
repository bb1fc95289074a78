/*
 * Turns a page of colour indices into output rows that look like a CRT's, in two stages. Fitting
 * comes first: it finds how many whole output rows each source line can have and the width that
 * goes with them. A CrtPicture built for that size then works out two tables: which source columns
 * each output column blends, and what each beam row shows for a channel value. Rendering only
 * reads these tables, blending two palette colours and passing each channel through the row's
 * curve. A new width, row count or monitor therefore needs a new CrtPicture.
 */
#include "picture/crt_look.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace orbilux {
namespace {

// A beam's half-width in 1/1024 of a line, for a channel from black to full:
// the brighter the channel, the wider its beam.
struct BeamWidth {
  int64_t dark;
  int64_t bright;
};

// A half-width of 512 reaches from a line's middle to its edge. The wider soft beams pass that,
// but lose no light by it, since ShadeValue shares the light among the line's own rows only.
constexpr BeamWidth WidthOf(Monitor monitor) {
  return monitor == Monitor::Crisp ? BeamWidth{300, 500} : BeamWidth{460, 720};
}

// The share of a line's light its rows keep, in sixteenths.
constexpr int64_t kKeptLight = 15;

constexpr int64_t kOne = 65536;  // a row's weight in the beam's middle

}  // namespace

// Numerator and divisor are both doubled so that half a divisor can be added in integers. At 2
// rows a line the height is 700, and 933.33 becomes 933.
int CrtWidthFor(int rowsPerLine, bool squarePixels) {
  const int64_t height = int64_t{rowsPerLine} * kPixelHeight;
  if (squarePixels) return rowsPerLine * kPixelWidth;
  // Rounded to the nearest whole pixel.
  return static_cast<int>((2 * height * kAspectWidth + kAspectHeight) / (2 * kAspectHeight));
}

namespace {

// Fills the 256 values of each row for one channel value: the line's light,
// rowsPerLine x value x 15/16, shared among the rows as the beam's shape
// weighs them; a row that would pass full brightness is full, and the rest
// goes to the others; what is left once every row the beam reaches is full
// spreads into the gap.
void ShadeValue(int rowsPerLine, BeamWidth width, int value, std::span<uint8_t> curves) {
  // With an even count this is the upper of the two central rows: row 1 of 4.
  // BeamProfile::MiddleRow uses the same formula, so the two must change together.
  const int middle = (rowsPerLine - 1) / 2;
  const int64_t halfWidth = width.dark + (width.bright - width.dark) * value / 255;
  const int64_t span = int64_t{rowsPerLine} * halfWidth;  // the half-width in 1/1024 rows
  std::array<int64_t, 64> weight{};
  std::array<int64_t, 64> shown{};
  std::array<bool, 64> open{};
  const auto rows = static_cast<size_t>(std::min(rowsPerLine, 64));
  for (size_t j = 0; j < rows; ++j) {
    const int64_t distance = std::abs(static_cast<int>(j) - middle) * int64_t{1024};
    // A parabola: kOne in the middle, 0 from `span` outwards, where the gap begins. For 2 crisp
    // rows at value 255 the span is 1000 and row 1 is 1024 away, so only row 0 has weight.
    weight[j] = std::max<int64_t>(0, kOne - distance * distance * kOne / (span * span));
    open[j] = weight[j] > 0;
  }
  const int64_t light = (int64_t{rowsPerLine} * value * kKeptLight + 8) / 16;
  int64_t left = light;
  // Fixing a row at 255 changes what the others must share, so the shares are worked out afresh
  // from `light`. Each such pass closes at least one row, so the loop ends. In the example above
  // the light is 478: row 0 takes 255, no row stays open, and 223 is left.
  for (;;) {
    int64_t total = 0;
    for (size_t j = 0; j < rows; ++j) total += open[j] ? weight[j] : 0;
    if (total == 0 || left == 0) break;
    bool filled = false;
    for (size_t j = 0; j < rows; ++j) {
      if (open[j] && left * weight[j] / total >= 255) {
        shown[j] = 255;
        open[j] = false;
        filled = true;
      }
    }
    if (filled) {
      left = light;
      for (size_t j = 0; j < rows; ++j) left -= open[j] ? 0 : shown[j];
      continue;
    }
    for (size_t j = 0; j < rows; ++j) {
      if (!open[j]) continue;
      shown[j] = left * weight[j] / total;
    }
    // What the shares rounded down goes to the middle, where it fits.
    int64_t given = 0;
    for (size_t j = 0; j < rows; ++j) given += shown[j];
    const auto m = static_cast<size_t>(middle);
    if (open[m]) shown[m] = std::min<int64_t>(255, shown[m] + light - given);
    left = 0;
  }
  // In the example the 223 goes to row 1, so both rows together still show 478.
  if (left > 0) {
    size_t gapRows = 0;
    for (size_t j = 0; j < rows; ++j) gapRows += weight[j] == 0 ? size_t{1} : size_t{0};
    for (size_t j = 0; j < rows && gapRows > 0; ++j) {
      if (weight[j] == 0) shown[j] = std::min<int64_t>(255, left / static_cast<int64_t>(gapRows));
    }
  }
  for (size_t j = 0; j < static_cast<size_t>(rowsPerLine); ++j) {
    curves[j * 256 + static_cast<size_t>(value)] = static_cast<uint8_t>(j < rows ? shown[j] : 0);
  }
}

}  // namespace

CrtLayout FitCrtPicture(Size window, PictureShape shape) {
  if (shape.integerScaling) {
    const PictureLayout whole = FitPictureToWindow(window, shape);
    // Only exact multiples in both directions are taken; anything else falls through to the search
    // below.
    if (whole.multipleY >= kLeastRowsPerLine &&
        whole.place.height == whole.multipleY * kPixelHeight &&
        whole.place.width == whole.multipleX * kPixelWidth) {
      return CrtLayout{whole.multipleY, whole};
    }
  }
  // The height sets the upper limit, and the first count whose width fits is the largest. A
  // 1000x1080 window starts at 3 rows, needing 1400 columns, and settles on 2, needing 933.
  int rows = std::max(0, window.height / kPixelHeight);
  while (rows > 0 && CrtWidthFor(rows, shape.squarePixels) > window.width) --rows;
  if (rows < kLeastRowsPerLine) return CrtLayout{rows, PictureLayout{}};
  const int width = CrtWidthFor(rows, shape.squarePixels);
  const int height = rows * kPixelHeight;
  PictureLayout layout;
  layout.place = PixelRect{(window.width - width) / 2, (window.height - height) / 2, width, height};
  layout.multipleX = std::max(1, width / kPixelWidth);
  layout.multipleY = rows;
  return CrtLayout{rows, layout};
}

void BuildCrtColumns(Monitor monitor, std::span<AxisSample> out) {
  const auto width = static_cast<int64_t>(out.size());
  for (int64_t o = 0; o < width; ++o) {
    // The output pixel's centre in 1/256 of a source pixel, from the first
    // source pixel's centre.
    const int64_t position = (2 * o + 1) * kPixelWidth * 256 / (2 * width) - 128;
    AxisSample& sample = out[static_cast<size_t>(o)];
    // Beyond the outermost source centres there is no neighbour to blend with, so the edge pixel
    // stands alone, here and at the right end.
    if (position <= 0) {
      sample = AxisSample{0, 0, 0};
      continue;
    }
    const auto left = static_cast<uint16_t>(position / 256);
    if (left >= kPixelWidth - 1) {
      sample = AxisSample{kPixelWidth - 1, kPixelWidth - 1, 0};
      continue;
    }
    const auto right = static_cast<uint16_t>(left + 1);
    const int64_t fraction = position % 256;
    // Crisp doubles the slope around the halfway point: a fraction up to 64 keeps the left pixel,
    // one from 192 on takes the right, and 128 weighs both equally.
    const int64_t weight =
        monitor == Monitor::Crisp ? std::clamp<int64_t>(2 * fraction - 128, 0, 256) : fraction;
    // An unblended column names its one source twice, so that CrtPicture's ranges leave out a
    // neighbour it does not show.
    if (weight == 0) {
      sample = AxisSample{left, left, 0};
    } else if (weight == 256) {
      sample = AxisSample{right, right, 0};
    } else {
      sample = AxisSample{left, right, static_cast<uint16_t>(weight)};
    }
  }
}

BeamProfile::BeamProfile(int rowsPerLine, Monitor monitor)
    : rowsPerLine_(rowsPerLine), curves_(static_cast<size_t>(rowsPerLine) * 256, 0) {
  assert(rowsPerLine >= kLeastRowsPerLine);
  for (int value = 0; value < 256; ++value) {
    ShadeValue(rowsPerLine, WidthOf(monitor), value, curves_);
  }
}

// The ranges start out empty, [width, -1], for the minimum and maximum to narrow down. At width
// 1280 with the soft monitor, source column 1 is read by output columns 1 to 4.
CrtPicture::CrtPicture(int width, int rowsPerLine, Monitor monitor)
    : columns_(static_cast<size_t>(width)),
      firstOf_(kPixelWidth, width),
      lastOf_(kPixelWidth, -1),
      beams_(rowsPerLine, monitor) {
  BuildCrtColumns(monitor, columns_);
  for (size_t o = 0; o < columns_.size(); ++o) {
    for (const uint16_t source : {columns_[o].first, columns_[o].second}) {
      firstOf_[source] = std::min(firstOf_[source], static_cast<int32_t>(o));
      lastOf_[source] = std::max(lastOf_[source], static_cast<int32_t>(o));
    }
  }
}

// Nothing is clamped: `row`, `first` and `last` must lie inside the picture, and page values must
// be below 16 to index the palette.
void CrtPicture::RenderRgba(std::span<const uint8_t, kPixelCount> page, int row, int first,
                            int last, uint8_t* rgba) const {
  const std::span<const uint8_t, 256> curve = beams_.Curve(row % beams_.RowsPerLine());
  const uint8_t* line = page.data() + static_cast<size_t>(LineOf(row)) * kPixelWidth;
  for (int o = first; o <= last; ++o, rgba += 4) {
    const AxisSample& sample = columns_[static_cast<size_t>(o)];
    const Rgb& a = kPalette[line[sample.first]];
    const Rgb& b = kPalette[line[sample.second]];
    rgba[0] = curve[MixChannel(a.r, b.r, sample.weight)];
    rgba[1] = curve[MixChannel(a.g, b.g, sample.weight)];
    rgba[2] = curve[MixChannel(a.b, b.b, sample.weight)];
    rgba[3] = 255;
  }
}

// Uses the same arithmetic as RenderRgba, so a row drawn whole and one redrawn in part agree; a
// change to one belongs in both.
void CrtPicture::RenderRow(std::span<const uint8_t, kPixelCount> page, int row,
                           std::span<uint8_t> rgb) const {
  assert(rgb.size() >= columns_.size() * 3);
  const std::span<const uint8_t, 256> curve = beams_.Curve(row % beams_.RowsPerLine());
  const uint8_t* line = page.data() + static_cast<size_t>(LineOf(row)) * kPixelWidth;
  for (size_t o = 0; o < columns_.size(); ++o) {
    const AxisSample& sample = columns_[o];
    const Rgb& a = kPalette[line[sample.first]];
    const Rgb& b = kPalette[line[sample.second]];
    rgb[3 * o] = curve[MixChannel(a.r, b.r, sample.weight)];
    rgb[3 * o + 1] = curve[MixChannel(a.g, b.g, sample.weight)];
    rgb[3 * o + 2] = curve[MixChannel(a.b, b.b, sample.weight)];
  }
}

}  // namespace orbilux
