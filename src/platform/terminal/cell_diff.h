// Writes the escape sequences that turn the cells a terminal shows into the
// next frame's cells: only the cells that changed, with as few cursor moves
// and colour changes as it takes. No change, no bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "picture/palette.h"
#include "platform/pc/screen.h"
#include "platform/terminal/byte_buffer.h"
#include "platform/terminal/cells.h"

namespace orbilux {

// Every colour is set explicitly, the background too: black is the palette's
// black, never the terminal's own background, which may be white. Only a
// terminal without colours keeps its own.
enum class ColourDepth : uint8_t {
  Sixteen,     // the terminal's 16 colours (SGR 30..37, 90..97)
  Palette256,  // the nearest of the 256-colour cube and grey ramp (SGR 38;5;n),
               // which themes leave alone
  TrueColour,  // the palette's exact RGB (SGR 38;2;r;g;b)
  None         // no colour at all (a VT100): no colour is ever set
};

// The depth a terminal is told to have by COLORTERM ("truecolor", "24bit")
// and TERM ("...-256color"); either may be null.
ColourDepth ColourDepthOf(const char* colourTerm, const char* term);

// The entry of the 256-colour palette's cube (16..231) or grey ramp
// (232..255) nearest to `want`.
uint8_t Nearest256(const Rgb& want);

// The bytes one cell takes at most: a cursor move, both colours, the glyph.
inline constexpr size_t kMaxBytesPerCell = 64;

class CellDiff {
 public:
  explicit CellDiff(ColourDepth depth)
      : depth_(depth), nearest256_(MapPalette<uint8_t>(Nearest256)) {}

  // The terminal's colours are unknown (after a clear or a resume): the next
  // colour change is written out in full.
  void ForgetColours() { coloursKnown_ = false; }

  // Appends what changes `shown` into `next` (both `columns` x `rows`, row
  // by row) and makes `shown` equal to `next`. Cell (r, c) is drawn at
  // terminal row top + r + 1, column left + c + 1. Returns the bytes added.
  size_t Encode(Cell* shown, const Cell* next, int columns, int rows, int left, int top,
                ByteBuffer& out);

 private:
  void SetColours(uint8_t foreground, uint8_t background, ByteBuffer& out);

  ColourDepth depth_;
  std::array<uint8_t, 16> nearest256_{};
  bool coloursKnown_ = false;
  uint8_t foreground_ = 7;
  uint8_t background_ = 0;
};

}  // namespace orbilux
