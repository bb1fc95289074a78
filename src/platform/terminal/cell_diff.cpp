#include "platform/terminal/cell_diff.h"

#include "platform/pc/screen.h"

namespace orbilux {
namespace {

// The PC numbers its colours blue first (1 blue, 4 red); ANSI red first.
constexpr uint8_t kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

uint32_t AnsiColour(uint8_t pc, uint32_t dark, uint32_t bright) {
  return (pc < 8 ? dark : bright) + kAnsiOfPc[pc & 7u];
}

}  // namespace

void CellDiff::SetColours(uint8_t foreground, uint8_t background, ByteBuffer& out) {
  const bool foregroundChanges = !coloursKnown_ || foreground != foreground_;
  const bool backgroundChanges = !coloursKnown_ || background != background_;
  if (!foregroundChanges && !backgroundChanges) return;
  out.Append("\x1b[");
  bool first = true;
  const auto separate = [&] {
    if (!first) out.AppendChar(';');
    first = false;
  };
  const auto rgb = [&](uint8_t colour) {
    const Rgb& c = kPalette[colour & 15u];
    out.AppendNumber(c.r);
    out.AppendChar(';');
    out.AppendNumber(c.g);
    out.AppendChar(';');
    out.AppendNumber(c.b);
  };
  if (foregroundChanges) {
    separate();
    if (depth_ == ColourDepth::TrueColour) {
      out.Append("38;2;");
      rgb(foreground);
    } else {
      out.AppendNumber(AnsiColour(foreground, 30, 90));
    }
  }
  if (backgroundChanges) {
    separate();
    if (background == 0) {
      out.Append("49");
    } else if (depth_ == ColourDepth::TrueColour) {
      out.Append("48;2;");
      rgb(background);
    } else {
      out.AppendNumber(AnsiColour(background, 40, 100));
    }
  }
  out.AppendChar('m');
  coloursKnown_ = true;
  foreground_ = foreground;
  background_ = background;
}

size_t CellDiff::Encode(Cell* shown, const Cell* next, int columns, int rows, int left, int top,
                        ByteBuffer& out) {
  const size_t before = out.Size();
  int cursorRow = -1, cursorColumn = -1;  // where the terminal's cursor is, 1-based
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const size_t index = static_cast<size_t>(r * columns + c);
      const Cell& cell = next[index];
      if (shown[index] == cell) continue;
      const int row = top + r + 1, column = left + c + 1;
      if (row == cursorRow && column > cursorColumn) {
        out.Append("\x1b[");
        if (column - cursorColumn > 1)
          out.AppendNumber(static_cast<uint32_t>(column - cursorColumn));
        out.AppendChar('C');
      } else if (row != cursorRow || column != cursorColumn) {
        out.Append("\x1b[");
        out.AppendNumber(static_cast<uint32_t>(row));
        out.AppendChar(';');
        out.AppendNumber(static_cast<uint32_t>(column));
        out.AppendChar('H');
      }
      // A blank shows only its background, so any foreground will do.
      const uint8_t foreground =
          cell.glyph == U' ' && coloursKnown_ ? foreground_ : cell.foreground;
      SetColours(foreground, cell.background, out);
      out.AppendUtf8(cell.glyph);
      shown[index] = cell;
      cursorRow = row;
      cursorColumn = column + 1;
    }
  }
  return out.Size() - before;
}

}  // namespace orbilux
