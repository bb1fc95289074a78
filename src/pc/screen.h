// Screen memory of the emulated PC: the 80x25 text screen and two 640x350
// pages of 4-bit colour.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "state/pc_services.h"

namespace orbilux {

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr int kPixelWidth = 640;
inline constexpr int kPixelHeight = 350;
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 14;
inline constexpr int kPixelCount = kPixelWidth * kPixelHeight;

struct Rgb {
  uint8_t r, g, b;
};

// The standard 16-colour palette.
inline constexpr std::array<Rgb, 16> kPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// A text cell: a code page 437 character and its attribute (low nibble
// foreground, high nibble background).
struct TextCell {
  uint8_t character = ' ';
  uint8_t attribute = 0x07;
  friend bool operator==(const TextCell&, const TextCell&) = default;
};

using Page = std::array<uint8_t, kPixelCount>;  // one colour index 0..15 per pixel

// The columns of a page are told apart in groups of this many.
inline constexpr int kColumnGroupWidth = 64;
inline constexpr int kColumnGroups = kPixelWidth / kColumnGroupWidth;
static_assert(kColumnGroups * kColumnGroupWidth == kPixelWidth && kColumnGroups <= 16);

// A write to a page: the rows it may have touched and, one bit per group of
// kColumnGroupWidth columns, the columns.
struct WriteRecord {
  int16_t firstRow = 0, lastRow = -1;
  uint16_t groups = 0;
};
// The last writes to a page, in a ring: record k of all those made is at
// k % kWriteLogSize, until kWriteLogSize more have been made.
inline constexpr uint32_t kWriteLogSize = 256;
struct WriteLog {
  std::array<WriteRecord, kWriteLogSize> records{};
  uint32_t count = 0;  // records made, wrapping
};

// The characters printed on a graphics page, by text cell (row by row):
// what a host that draws the page as text cells can show as real text.
// kNoText where nothing was printed since the page was last cleared.
inline constexpr int16_t kNoText = -1;
using PageText = std::array<int16_t, kTextColumns * kTextRows>;

struct ScreenMemory {
  ScreenMode mode = ScreenMode::Text;
  std::array<TextCell, kTextColumns * kTextRows> text{};
  std::array<Page, 2> pages{};
  std::array<PageText, 2> pageText = [] {
    std::array<PageText, 2> blank{};
    for (PageText& printed : blank) printed.fill(kNoText);
    return blank;
  }();
  // Each write to a page's pixels gets the next stamp, and every row it may
  // have touched takes it: a host that kept a picture of a page need only
  // compare the rows whose stamps have moved since. Each write is also
  // logged, with the groups of columns it may have touched, so that of those
  // rows a host that looked at the page's log since need only compare the
  // groups logged.
  uint32_t writes = 0;
  std::array<std::array<uint32_t, kPixelHeight>, 2> rowStamps{};
  std::array<WriteLog, 2> writeLogs{};
  int16_t activePage = 0;
  int16_t visiblePage = 0;
  int16_t cursorRow = 1;     // 1-based
  int16_t cursorColumn = 1;  // 1-based
  uint8_t textColour = 7;

  TextCell& Cell(int row, int column) { return text[CellIndex(row, column)]; }
  const TextCell& Cell(int row, int column) const { return text[CellIndex(row, column)]; }
  static constexpr size_t CellIndex(int row, int column) {
    return static_cast<size_t>((row - 1) * kTextColumns + (column - 1));
  }
  const Page& ShownPage() const { return pages[visiblePage & 1]; }
  // Rows [firstRow, lastRow] of page `page` (0 or 1) written, or perhaps
  // written: the rows are clamped to the page.
  void MarkWritten(int page, int firstRow, int lastRow) {
    MarkWritten(page, firstRow, lastRow, 0, kPixelWidth - 1);
  }
  // The same, of columns [firstColumn, lastColumn] only, also clamped.
  void MarkWritten(int page, int firstRow, int lastRow, int firstColumn, int lastColumn) {
    ++writes;
    const auto p = static_cast<size_t>(page & 1);
    auto& stamps = rowStamps[p];
    const int first = firstRow < 0 ? 0 : firstRow;
    const int last = lastRow >= kPixelHeight ? kPixelHeight - 1 : lastRow;
    for (int row = first; row <= last; ++row) stamps[static_cast<size_t>(row)] = writes;
    const int left = firstColumn < 0 ? 0 : firstColumn;
    const int right = lastColumn >= kPixelWidth ? kPixelWidth - 1 : lastColumn;
    if (first > last || left > right) return;
    WriteLog& log = writeLogs[p];
    const unsigned low = static_cast<unsigned>(left) / kColumnGroupWidth;
    const unsigned high = static_cast<unsigned>(right) / kColumnGroupWidth;
    log.records[log.count % kWriteLogSize] = {static_cast<int16_t>(first),
                                              static_cast<int16_t>(last),
                                              static_cast<uint16_t>((2u << high) - (1u << low))};
    ++log.count;
  }
  const PageText& ShownPageText() const { return pageText[visiblePage & 1]; }
};

// The text screen as lines of characters, trailing blanks removed, trailing
// empty rows removed; each line ends with '\n'. Code page 437 characters
// above 127 and below 32 are given as UTF-8; NUL and 255 show as blanks.
// A character that does not fit whole ends the text.
// Writes into `out` (at most `capacity` bytes) and returns the length used.
size_t TextScreenAsUtf8(const ScreenMemory& screen, char* out, size_t capacity);
// The same, each character written as `glyphs` gives it (a terminal that
// shows fewer characters than code page 437 has).
size_t TextScreenAsUtf8(const ScreenMemory& screen, const std::array<char32_t, 256>& glyphs,
                        char* out, size_t capacity);
// Room for the whole text screen so given: at most 3 bytes a cell, and a
// newline a row.
inline constexpr size_t kTextScreenUtf8Capacity = kTextColumns * kTextRows * 3 + kTextRows;

// Writes the text screen, as TextScreenAsUtf8 gives it, to `out` and flushes: what
// a host leaves in the user's shell when the program ends.
void WriteTextScreen(std::FILE* out, const ScreenMemory& screen);

}  // namespace orbilux
