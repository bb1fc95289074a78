// The line raster: a one-pixel line, both ends included, clipped exactly to
// the 640x350 page without walking the pixels that lie off it.
#pragma once

#include <cstdint>

#include "platform/pc/screen.h"

namespace orbilux {

// Draws the line from (x0, y0) to (x1, y1) on `page` in `colour`. Returns the
// number of pixels written. The pixels on the page are exactly those the
// unclipped line would light there.
uint32_t DrawClippedLine(Page& page, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                         uint8_t colour);

}  // namespace orbilux
