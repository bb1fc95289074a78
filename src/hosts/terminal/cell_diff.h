// Writes the escape sequences that turn the cells a terminal shows into the
// next frame's cells: only the cells that changed, in the fewest bytes it
// finds. No change, no bytes.
//
// A blank cell shows only its background, so it is written in the foreground
// in force (the one of the cell written before it, row by row). What each
// cell ends up as, foreground and all, is settled in that order first; the
// cells are then written either in that order or colour by colour, whichever
// took fewer bytes when last tried, each cursor move in its shortest form,
// and a short gap between two cells on a row is written over with what the
// terminal shows there where that is shorter than the move.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "hosts/terminal/byte_buffer.h"
#include "hosts/terminal/cells.h"
#include "pc/screen.h"
#include "picture/palette.h"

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
  explicit CellDiff(ColourDepth depth);

  // The terminal's colours and cells are unknown (after a clear or a
  // resume): the next colour change is written out in full.
  void ForgetColours();

  // Appends what changes `shown` into `next` (both `columns` x `rows`, row
  // by row) and makes `shown` equal to `next`. Cell (r, c) is drawn at
  // terminal row top + r + 1, column left + c + 1. Returns the bytes added.
  size_t Encode(Cell* shown, const Cell* next, int columns, int rows, int left, int top,
                ByteBuffer& out);

 private:
  // Where the cursor is and the colours in force, as the bytes written so
  // far leave them; 0 for a row or column not known.
  struct Pen {
    int row = 0, column = 0;
    bool coloursKnown = false;
    uint8_t foreground = 7, background = 0;
  };
  class Sink;

  // Writes the cells of changes_ in the order `order` gives (null: as
  // found), into `out`, or only counts the bytes where it is null. Returns
  // the bytes.
  size_t Write(const uint32_t* order, ByteBuffer* out);
  void FindChanges(Cell* shown, const Cell* next);
  void SortByColour();
  uint8_t ColourKey(const Cell& cell) const;
  // How the cursor moves across, then down or up, and the bytes it takes.
  enum class Across : uint8_t {
    Stay,
    Return,
    ReturnForward,
    Forward,
    Back,
    Backspaces,
    Column,
    Gap
  };
  enum class Down : uint8_t { Stay, LineFeeds, Down, Up, Row };
  void MoveTo(Pen& pen, int row, int column, Sink& sink) const;
  std::pair<Across, size_t> PlanAcross(const Pen& pen, int row, int column) const;
  static std::pair<Down, size_t> PlanDown(int from, int row);
  void MoveAcross(Pen& pen, Across across, int row, int column, Sink& sink) const;
  static void MoveDown(Pen& pen, Down down, int row, Sink& sink);
  size_t GapBytes(const Pen& pen, int row, int column) const;
  void SetColours(Pen& pen, uint8_t foreground, uint8_t background, Sink& sink) const;
  bool SameColours(const Pen& pen, const Cell& cell) const;

  ColourDepth depth_;
  std::array<uint8_t, 16> nearest256_{};
  // The foreground a blank takes, as if written row by row.
  bool rowOrderKnown_ = false;
  uint8_t rowOrderForeground_ = 7;
  Pen pen_;  // between frames: the colours in force
  // What the terminal shows of each cell, its colours as written; glyph 0
  // where it is not known.
  std::unique_ptr<Cell[]> terminal_;
  // This frame's cells to write: where, and what.
  struct Place {
    uint16_t row, column;
  };
  std::unique_ptr<Place[]> changed_;
  std::unique_ptr<Cell[]> targets_;
  std::unique_ptr<uint32_t[]> byColour_;  // their order colour by colour
  size_t changeCount_ = 0;
  std::array<uint32_t, 256> perColour_{};   // cells by ColourKey
  std::array<uint8_t, 256> colourOrder_{};  // the keys as they first come
  size_t colours_ = 0;
  bool rowOrderShorter_ = false;  // at the last frame both orders were tried
  int framesUntried_ = 0;
  int columns_ = 0, rows_ = 0, left_ = 0, top_ = 0;
};

}  // namespace orbilux
