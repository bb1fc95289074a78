// The screenshot: 640x350 colour indices as a palette PNG in the 16 colours.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "platform/pc/screen.h"

namespace orbilux {

// Writes the PNG to `file` (left open). Returns an empty text or libpng's
// reason.
[[nodiscard]] std::string WritePalettePng(FILE* file,
                                          std::span<const uint8_t, kPixelCount> indices);

}  // namespace orbilux
