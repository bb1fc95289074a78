/*
 * Times the text cursor's blink from a retrace rate and a start time, and paints the cursor into a
 * finished page as two full-width scan lines of its cell.
 */
#include "platform/host/cursor_blink.h"

#include <algorithm>

namespace orbilux {
namespace {

constexpr int kCursorFirstLine = 11;
constexpr int kCursorLastLine = 12;
constexpr int kRetracesPerHalfBlink = 8;

}  // namespace

CursorBlink::CursorBlink(double retraceHz, int64_t startNanos)
    : halfPeriod_(static_cast<int64_t>(kRetracesPerHalfBlink * 1e9 / retraceHz)),
      start_(startNanos) {}

// Even half periods since the start are lit. At 70 Hz one lasts 8e9 / 70 = 114285714 ns, so the
// cursor is lit at 0 and dark from 114285714.
bool CursorBlink::On(int64_t nowNanos) const {
  return ((nowNanos - start_) / halfPeriod_) % 2 == 0;
}

int64_t CursorBlink::NanosToToggle(int64_t nowNanos) const {
  return halfPeriod_ - (nowNanos - start_) % halfPeriod_;
}

void DrawCursor(const ScreenMemory& screen, Page& page) {
  // Cursor positions are 1-based; clamping keeps the fill inside the page.
  const int row = std::clamp<int>(screen.cursorRow, 1, kTextRows);
  const int column = std::clamp<int>(screen.cursorColumn, 1, kTextColumns);
  const auto colour = static_cast<uint8_t>(screen.Cell(row, column).attribute & 0x0F);
  for (int line = kCursorFirstLine; line <= kCursorLastLine; ++line) {
    const auto y = static_cast<size_t>((row - 1) * kCellHeight + line);
    const auto x = static_cast<size_t>((column - 1) * kCellWidth);
    std::fill_n(page.begin() + static_cast<ptrdiff_t>(y * kPixelWidth + x), kCellWidth, colour);
  }
}

}  // namespace orbilux
