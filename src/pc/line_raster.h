// The line raster: a one-pixel line, both ends included, clipped exactly to
// the 640x350 page without walking the pixels that lie off it.
//
// The rule: the axis with the larger extent (x when they are equal) is the
// major axis, of extent dMajor; the other has extent dMinor. Pixel i, for
// i = 0..dMajor, lies i steps from (x0, y0) along the major axis and
// floor((2 i dMinor + dMajor) / (2 dMajor)) steps along the minor axis, that
// is i dMinor / dMajor rounded to nearest with halves rounded away from
// (x0, y0). So the same points in the same order always give the same pixels.
#pragma once

#include <cstdint>

#include "pc/screen.h"

namespace orbilux {

// Draws the line from (x0, y0) to (x1, y1) on `page` in `colour`. Returns the
// number of pixels written. The pixels on the page are exactly those the
// unclipped line would light there. Any int32 coordinates are safe.
uint32_t DrawClippedLine(Page& page, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                         uint8_t colour);

// As DrawClippedLine, with a line style repeating every 16 pixels: pixel i is
// written when bit 15 - i % 16 of `pattern` is set (0xFFFF is a solid line).
uint32_t DrawStyledLine(Page& page, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour,
                        uint16_t pattern);

}  // namespace orbilux
