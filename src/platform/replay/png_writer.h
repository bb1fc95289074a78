// The screenshot: a page as a palette PNG in the 16 colours, at 4:3 (640x480)
// or with square pixels (640x350).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/pc/screen.h"
#include "platform/replay/output_file.h"
#include "platform/replay/picture_aspect.h"

namespace orbilux {

// The PNG of the picture of `page` (see ShapePicture), in `png`. Returns an
// empty text or libpng's reason.
[[nodiscard]] std::string EncodePalettePng(std::span<const uint8_t, kPixelCount> page,
                                           PictureAspect aspect, std::vector<uint8_t>& png);

// Encodes the PNG and writes it to `out`, which it leaves open. Returns an
// empty text or why the picture is not written whole.
[[nodiscard]] std::string WritePalettePng(OutputFile& out,
                                          std::span<const uint8_t, kPixelCount> page,
                                          PictureAspect aspect);

}  // namespace orbilux
