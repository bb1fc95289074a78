// The 640x350 picture drawn with Unicode cell graphics: each cell holds a few
// dots (braille 2x4, sextant 2x3, half block 1x2, ASCII 2x2). A dot is lit
// when any pixel under it is lit, so one-pixel lines never vanish; a cell
// takes the colour most of its lit pixels have. The cells it is drawn in
// keep 4:3 (FitCellPicture).
#pragma once

#include <array>
#include <cstdint>

#include "hosts/terminal/cells.h"
#include "pc/screen.h"
#include "picture/change_tracker.h"
#include "picture/picture_fit.h"

namespace orbilux {

enum class CellKind : uint8_t { Braille, Sextant, HalfBlock, Ascii };

struct DotShape {
  int across, down;
};
DotShape DotsPerCell(CellKind kind);

class Downscaler {
 public:
  // Sets how the picture is cut into cells. Columns and rows are clamped to
  // 1..kMaxTerminalColumns and 1..kMaxTerminalRows.
  void Configure(CellKind kind, int columns, int rows);
  // Writes the picture's cells into `out`, row r starting at out + r x stride.
  void Draw(const Page& page, Cell* out, int stride);
  // Writes again only the cells over pixels that `changes` found changed:
  // `out` holds the cells drawn of the page it compared `page` with.
  void DrawChanged(const Page& page, const ChangeTracker& changes, Cell* out, int stride);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

 private:
  static constexpr int kMaxDotsAcross = kMaxTerminalColumns * 2;
  static constexpr int kMaxDotsDown = kMaxTerminalRows * 4;

  Cell MakeCell(uint32_t mask, const std::array<uint32_t, 16>& counts) const;
  // Draws cells first..last of cell row `row` into `target`, the row's cells.
  void DrawRow(const Page& page, int row, int first, int last, Cell* target);
  // Lights the dots of the lit pixels of cells first..last of cell row
  // `row` (kOneDotEach: oneDotEach_ holds).
  template <bool kOneDotEach>
  void Scan(const Page& page, int row, int first, int last);
  template <bool kOneDotEach>
  void Light(int x, uint8_t colour, int bitRow, int first, int last);

  CellKind kind_ = CellKind::Braille;
  DotShape shape_{2, 4};
  int columns_ = 0, rows_ = 0;
  // Pixel column x lights dots firstDot_[x]..lastDot_[x] of a dot row.
  std::array<int16_t, kPixelWidth> firstDot_{}, lastDot_{};
  // Dot row j covers pixel rows rowBegin_[j]..rowEnd_[j] - 1.
  std::array<int16_t, kMaxDotsDown> rowBegin_{}, rowEnd_{};
  std::array<int16_t, kMaxDotsAcross> cellOfDot_{};
  // The cell and the bit of its dot row that pixel column x lights first.
  std::array<int16_t, kPixelWidth> cellOfPixel_{};
  std::array<uint32_t, kPixelWidth> bitOfPixel_{};
  bool oneDotEach_ = true;  // no pixel column lights two dots
  // Cell c is lit by pixel columns cellBegin_[c]..cellEnd_[c] - 1.
  std::array<int16_t, kMaxTerminalColumns> cellBegin_{}, cellEnd_{};
  std::array<uint8_t, kMaxDotsAcross> subColumnOfDot_{};
  // The glyph of each mask of lit dots, for the kind of cell.
  std::array<char32_t, 256> glyphs_{};
  // Per cell of the row being drawn: lit dots (bits 0..7), the colours of
  // its lit pixels (bit kColourBits + colour) and lit pixels per colour.
  static constexpr int kColourBits = 16;
  // (Masks wider than a byte: a byte store could alias any table, which
  // would then be read again for every pixel.)
  std::array<uint32_t, kMaxTerminalColumns> masks_{};
  std::array<std::array<uint32_t, 16>, kMaxTerminalColumns> counts_{};
};

}  // namespace orbilux
