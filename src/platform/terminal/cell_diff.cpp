/*
 * Compares the shown cells with the next frame and appends a cursor move, a colour change and a
 * glyph for those that differ, leaving out the move or the colours where the terminal already has
 * them right. The colours last set are remembered from one Encode to the next, while the cursor is
 * tracked only within one call. Other output that changes the terminal's colours therefore has to
 * be followed by ForgetColours.
 */
#include "platform/terminal/cell_diff.h"

#include <cstdint>
#include <string_view>

namespace orbilux {
namespace {

// The PC numbers its colours blue first (1 blue, 4 red); ANSI red first.
constexpr uint8_t kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

uint32_t AnsiColour(uint8_t pc, uint32_t dark, uint32_t bright) {
  // With bases 30 and 90, PC colour 4 (red) gives 31 and its bright form 12 gives 91.
  return (pc < 8 ? dark : bright) + kAnsiOfPc[pc & 7u];
}

// Entry n of the 256-colour palette, for n from 16 up.
Rgb Palette256Entry(int n) {
  if (n >= 232) {
    const auto grey = static_cast<uint8_t>(8 + 10 * (n - 232));
    return Rgb{grey, grey, grey};
  }
  static constexpr uint8_t kLevels[6] = {0, 95, 135, 175, 215, 255};
  const int cube = n - 16;
  // Entry 196 is cube index 180, so levels 5, 0, 0: pure red, 255, 0, 0.
  return Rgb{kLevels[cube / 36], kLevels[cube / 6 % 6], kLevels[cube % 6]};
}

}  // namespace

ColourDepth ColourDepthOf(const char* colourTerm, const char* term) {
  const std::string_view colours = colourTerm != nullptr ? colourTerm : "";
  // COLORTERM is looked at first, so "truecolor" wins even where TERM names 256 colours.
  if (colours == "truecolor" || colours == "24bit") return ColourDepth::TrueColour;
  const std::string_view name = term != nullptr ? term : "";
  if (name.find("256col") != std::string_view::npos) return ColourDepth::Palette256;
  return ColourDepth::Sixteen;
}

uint8_t Nearest256(const Rgb& want) {
  int best = 16;
  int bestDistance = INT32_MAX;
  // Starts at 16 because the entries below are the terminal's own 16 colours, which themes change.
  // On a tie the lower entry stays.
  for (int n = 16; n < 256; ++n) {
    const Rgb have = Palette256Entry(n);
    const int dr = have.r - want.r, dg = have.g - want.g, db = have.b - want.b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      best = n;
      bestDistance = distance;
    }
  }
  return static_cast<uint8_t>(best);
}

void CellDiff::SetColours(uint8_t foreground, uint8_t background, ByteBuffer& out) {
  if (depth_ == ColourDepth::None) return;
  const bool foregroundChanges = !coloursKnown_ || foreground != foreground_;
  const bool backgroundChanges = !coloursKnown_ || background != background_;
  if (!foregroundChanges && !backgroundChanges) return;
  out.Append("\x1b[");
  bool first = true;
  // Both colours share one sequence, with a semicolon only before the second: red on blue in 16
  // colours is ESC [31;44m.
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
  const auto colour = [&](uint8_t pc, bool isForeground) {
    separate();
    switch (depth_) {
      case ColourDepth::None: return;
      case ColourDepth::Sixteen:
        out.AppendNumber(isForeground ? AnsiColour(pc, 30, 90) : AnsiColour(pc, 40, 100));
        return;
      case ColourDepth::Palette256:
        out.Append(isForeground ? "38;5;" : "48;5;");
        out.AppendNumber(nearest256_[pc & 15u]);
        return;
      case ColourDepth::TrueColour:
        out.Append(isForeground ? "38;2;" : "48;2;");
        rgb(pc);
        return;
    }
  };
  if (foregroundChanges) colour(foreground, true);
  if (backgroundChanges) colour(background, false);
  out.AppendChar('m');
  coloursKnown_ = true;
  foreground_ = foreground;
  background_ = background;
}

// `shown` is updated whether or not the bytes fitted, so `out` needs room for all the changed
// cells beforehand, at most kMaxBytesPerCell each.
size_t CellDiff::Encode(Cell* shown, const Cell* next, int columns, int rows, int left, int top,
                        ByteBuffer& out) {
  const size_t before = out.Size();
  // No cell is at -1, so the first changed cell gets an absolute move.
  int cursorRow = -1, cursorColumn = -1;  // where the terminal's cursor is, 1-based
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const size_t index = static_cast<size_t>(r * columns + c);
      const Cell& cell = next[index];
      if (shown[index] == cell) continue;
      const int row = top + r + 1, column = left + c + 1;
      if (row == cursorRow && column > cursorColumn) {
        out.Append("\x1b[");
        // From column 3 to 5 this writes ESC [2C; a step of one leaves the number out, as 1 is the
        // default. A cell right after the last one written needs no move at all.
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
      // Writing a glyph moves the cursor one column on. Past the right edge this does not matter,
      // since the next changed cell is in another row and gets an absolute move.
      cursorColumn = column + 1;
    }
  }
  return out.Size() - before;
}

}  // namespace orbilux
