// The screenshot: 640x350 colour indices as a palette PNG in the 16 colours.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/pc/screen.h"
#include "platform/replay/output_file.h"

namespace orbilux {

// The PNG of `indices`, in `png`. Returns an empty text or libpng's reason.
[[nodiscard]] std::string EncodePalettePng(std::span<const uint8_t, kPixelCount> indices,
                                           std::vector<uint8_t>& png);

// Encodes the PNG and writes it to `out`, which it leaves open. Returns an
// empty text or why the picture is not written whole.
[[nodiscard]] std::string WritePalettePng(OutputFile& out,
                                          std::span<const uint8_t, kPixelCount> indices);

}  // namespace orbilux
