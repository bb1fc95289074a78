// The screenshot: a page as a palette PNG in the 16 colours, at 4:3 (640x480)
// or with square pixels (640x350).
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "platform/pc/screen.h"
#include "platform/replay/picture_aspect.h"

namespace orbilux {

// Writes the PNG to `file` (left open). Returns an empty text or libpng's
// reason.
[[nodiscard]] std::string WritePalettePng(FILE* file, std::span<const uint8_t, kPixelCount> page,
                                          PictureAspect aspect);

}  // namespace orbilux
