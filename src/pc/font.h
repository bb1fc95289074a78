// The 8x14 character glyphs, indexed by code page 437 character; bit 7 of a
// row byte is the leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace orbilux {

using Glyph = std::array<uint8_t, 14>;
extern const std::array<Glyph, 256> kFont8x14;

}  // namespace orbilux
