// The text printed on the graphics page, drawn as real characters in the
// cells of the picture, where dots or blocks would smear it: white on black,
// so the frame-rate readout reads in any terminal.
#pragma once

#include "hosts/terminal/cells.h"
#include "pc/screen.h"

namespace orbilux {

// The picture is `columns` x `rows` cells, row r starting at out + r x
// stride. Each run of printed characters in a text row blanks the cells its
// pixels fall into and writes its characters, one a cell, as `glyphs` gives
// them, from its first cell on in the cell row across its middle, as far as
// the picture reaches.
void DrawPageText(const PageText& text, const TextGlyphs& glyphs, int columns, int rows, Cell* out,
                  int stride);

}  // namespace orbilux
