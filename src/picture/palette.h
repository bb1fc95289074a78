// The 16 colours of kPalette packed for the pixel formats that take them,
// one helper a format, made once at compile time where the format is known
// then, else by the caller's mapping.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "pc/screen.h"

namespace orbilux {

using PaletteOf32 = std::array<uint32_t, 16>;

// Each colour as `pack(colour)` gives it: for a format known only at run
// time (a window surface's mapped pixels, a terminal's 256 colours) or a
// library's own colour type.
template <class Packed, class Pack>
constexpr std::array<Packed, 16> MapPalette(Pack&& pack) {
  std::array<Packed, 16> packed{};
  for (size_t i = 0; i < packed.size(); ++i) packed[i] = pack(kPalette[i]);
  return packed;
}

// 32-bit words of alpha, red, green, blue from the top byte down, alpha
// opaque: SDL's ARGB8888.
inline constexpr PaletteOf32 kArgb8888Palette = MapPalette<uint32_t>(
    [](const Rgb& c) { return 0xFF000000u | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b; });

// 32-bit words whose bytes lie in memory as red, green, blue, 255: a
// canvas's RGBA pixels.
inline constexpr PaletteOf32 kRgbaBytesPalette = MapPalette<uint32_t>([](const Rgb& c) {
  if constexpr (std::endian::native == std::endian::little) {
    return 0xFF000000u | uint32_t{c.b} << 16 | uint32_t{c.g} << 8 | c.r;
  } else {
    return uint32_t{c.r} << 24 | uint32_t{c.g} << 16 | uint32_t{c.b} << 8 | 0xFFu;
  }
});

// Red, green and blue bytes, colour after colour: a PNG's colour map, and
// 24-bit pixels (colour c at 3 c).
inline constexpr std::array<uint8_t, 16 * 3> kRgbTripletPalette = [] {
  std::array<uint8_t, 16 * 3> bytes{};
  for (size_t i = 0; i < kPalette.size(); ++i) {
    bytes[3 * i] = kPalette[i].r;
    bytes[3 * i + 1] = kPalette[i].g;
    bytes[3 * i + 2] = kPalette[i].b;
  }
  return bytes;
}();

}  // namespace orbilux
