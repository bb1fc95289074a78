#include "picture/palette.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace orbilux {
namespace {

using Rgba = std::array<uint8_t, 4>;

Rgba FromArgb8888(size_t i) {
  const uint32_t word = kArgb8888Palette[i];
  return {static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 8),
          static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 24)};
}

Rgba FromRgbaBytes(size_t i) {
  Rgba bytes{};
  std::memcpy(bytes.data(), &kRgbaBytesPalette[i], bytes.size());
  return bytes;
}

// No alpha: opaque.
Rgba FromTriplets(size_t i) {
  return {kRgbTripletPalette[3 * i], kRgbTripletPalette[3 * i + 1], kRgbTripletPalette[3 * i + 2],
          0xFF};
}

// A format of the caller's: the VGA DAC's six bits a channel.
constexpr auto kDac = MapPalette<std::array<uint8_t, 3>>([](const Rgb& c) {
  return std::array<uint8_t, 3>{static_cast<uint8_t>(c.r >> 2), static_cast<uint8_t>(c.g >> 2),
                                static_cast<uint8_t>(c.b >> 2)};
});
Rgba FromDac(size_t i) {
  // Each channel widened back by repeating its top bits.
  const auto widen = [](uint8_t six) { return static_cast<uint8_t>(six << 2 | six >> 4); };
  return {widen(kDac[i][0]), widen(kDac[i][1]), widen(kDac[i][2]), 0xFF};
}

// Each packed form, read back as its format lays it out, is the palette's
// colour, opaque, for every colour. The palette's channels are 0x00, 0x55,
// 0xAA and 0xFF, which six bits keep exactly.
TEST(Palette, EveryPackedFormReadsBackAsThePalette) {
  struct FormatCase {
    const char* name;
    Rgba (*read)(size_t);
  };
  const FormatCase cases[] = {
      {"ARGB8888 words", FromArgb8888},
      {"RGBA bytes", FromRgbaBytes},
      {"RGB triplets", FromTriplets},
      {"mapped (6-bit DAC)", FromDac},
  };
  for (const FormatCase& c : cases) {
    for (size_t i = 0; i < kPalette.size(); ++i) {
      const Rgba want{kPalette[i].r, kPalette[i].g, kPalette[i].b, 0xFF};
      EXPECT_EQ(c.read(i), want) << c.name << ", colour " << i;
    }
  }
}

}  // namespace
}  // namespace orbilux
