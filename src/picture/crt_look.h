// The CRT look: the picture as a monitor of the time showed its 350 lines,
// each line a beam of whole output rows with darker rows between, each
// pixel's light spreading softly into its neighbours. The picture is first
// given its shape (4:3, or square pixels) and then the look, so that beams
// are rows of the output and every line has as many: the picture's height
// is a whole number of rows per line, 2 or more. A smaller picture cannot
// show the look and is shown sharp.
//
// Every host and every capture takes its pixels from here: the rows of a
// size are the same wherever they are drawn. The arithmetic is integer
// only, so that every build gives the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "pc/screen.h"
#include "picture/look.h"
#include "picture/picture_fit.h"

namespace orbilux {

// The fewest output rows a source line takes with the look.
inline constexpr int kLeastRowsPerLine = 2;

// What a host says, once, when its picture is too small for the look.
inline constexpr std::string_view kTooSmallForCrt =
    "the picture is too small for the CRT look (it needs 700 rows): shown sharp";

// Where the picture goes with the look.
struct CrtLayout {
  int rowsPerLine = 0;   // below kLeastRowsPerLine: the look does not fit
  PictureLayout layout;  // the picture's place; multipleX for its columns
  bool Fits() const { return rowsPerLine >= kLeastRowsPerLine; }
  friend bool operator==(const CrtLayout&, const CrtLayout&) = default;
};

// The width of the picture of the shape at `rowsPerLine` rows a line: 4:3
// rounded to the nearest pixel, or 640 x rowsPerLine with square pixels.
int CrtWidthFor(int rowsPerLine, bool squarePixels);

// The largest picture of the shape whose height is a whole number of rows
// per line that fits `window`, centred. With integer scaling, the whole
// multiples FitPictureToWindow finds where their vertical one is 2 or more.
CrtLayout FitCrtPicture(Size window, PictureShape shape);

// The output columns of a picture `out.size()` wide: each blends a source
// column with its right neighbour. Crisp: each pixel keeps its middle half
// and blends over its edges; soft: linear from one pixel's centre to the
// next, so every pixel spreads into both neighbours.
void BuildCrtColumns(Monitor monitor, std::span<AxisSample> out);

// One channel of `a` and `b` blended, `b` weighing weight / 256: how every
// host blends neighbouring pixels before the beam shades them.
constexpr uint8_t MixChannel(uint8_t a, uint8_t b, uint32_t weight) {
  return static_cast<uint8_t>((a * (256 - weight) + b * weight) >> 8);
}

// The brightness of each row of a beam: for every row of a line (0 at the
// top) and every channel value, the value that row shows. Each channel is a
// beam of its own that widens as it brightens: the middle row brightest,
// the rows away from it darker, black black; the rows of a line together
// keep 15/16 of the line's light, what the rows of the sharp picture show.
class BeamProfile {
 public:
  BeamProfile() = default;
  BeamProfile(int rowsPerLine, Monitor monitor);

  int RowsPerLine() const { return rowsPerLine_; }
  // The row of a beam its middle is: the brightest.
  int MiddleRow() const { return (rowsPerLine_ - 1) / 2; }
  uint8_t Shade(int row, uint8_t value) const {
    return curves_[static_cast<size_t>(row) * 256 + value];
  }
  // The 256 values of row `row`.
  std::span<const uint8_t, 256> Curve(int row) const {
    return std::span<const uint8_t, 256>(curves_.data() + static_cast<size_t>(row) * 256, 256);
  }

 private:
  int rowsPerLine_ = 0;
  std::vector<uint8_t> curves_;  // 256 a row
};

// The whole look at one picture size: its columns and its beams.
class CrtPicture {
 public:
  CrtPicture(int width, int rowsPerLine, Monitor monitor);

  int Width() const { return static_cast<int>(columns_.size()); }
  int Height() const { return beams_.RowsPerLine() * kPixelHeight; }
  const BeamProfile& Beams() const { return beams_; }
  std::span<const AxisSample> Columns() const { return columns_; }
  // The page row output row `row` shows.
  int LineOf(int row) const { return row / beams_.RowsPerLine(); }

  // Output row `row` of the 640x350 colour indices `page`, as red, green
  // and blue bytes, 3 a pixel: Width() x 3 bytes in `rgb`.
  void RenderRow(std::span<const uint8_t, kPixelCount> page, int row, std::span<uint8_t> rgb) const;
  // Output columns [first, last] of output row `row` as red, green, blue
  // and 255, 4 bytes a pixel from `rgba` on (column `first` at rgba[0]).
  void RenderRgba(std::span<const uint8_t, kPixelCount> page, int row, int first, int last,
                  uint8_t* rgba) const;
  // The output columns that read source columns [first, last] are
  // [FirstColumnOf(first), LastColumnOf(last)].
  int FirstColumnOf(int source) const { return firstOf_[static_cast<size_t>(source)]; }
  int LastColumnOf(int source) const { return lastOf_[static_cast<size_t>(source)]; }

 private:
  std::vector<AxisSample> columns_;
  std::vector<int32_t> firstOf_;
  std::vector<int32_t> lastOf_;
  BeamProfile beams_;
};

}  // namespace orbilux
