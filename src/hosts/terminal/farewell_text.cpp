/*
 * Passes its arguments straight to TextScreenAsUtf8 and returns the length that gives.
 */
#include "hosts/terminal/farewell_text.h"

namespace orbilux {

size_t FarewellText(const ScreenMemory& screen, const TextGlyphs& glyphs, char* out,
                    size_t capacity) {
  return TextScreenAsUtf8(screen, glyphs, out, capacity);
}

}  // namespace orbilux
