// The text screen as the lines a terminal is left with when the program ends,
// in the characters the terminal can show.
#pragma once

#include <cstddef>

#include "hosts/terminal/cells.h"
#include "pc/screen.h"

namespace orbilux {

// As TextScreenAsUtf8 gives the screen (trailing blanks and empty rows left
// out, each line ending in '\n', a character that does not fit whole ending
// the text), each character written as `glyphs` gives it. Writes into `out`
// (at most `capacity` bytes) and returns the length used; the whole screen
// fits in kTextScreenUtf8Capacity.
size_t FarewellText(const ScreenMemory& screen, const TextGlyphs& glyphs, char* out,
                    size_t capacity);

}  // namespace orbilux
