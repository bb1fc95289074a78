#include "hosts/web/canvas_picture.h"

#include <cstring>

#include "picture/palette.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace orbilux {
namespace {

#if defined(__wasm_simd128__)
// The palette's bytes channel by channel: byte k of channel c is byte c of
// colour k's RGBA.
struct PaletteChannels {
  v128_t channel[4];
};

PaletteChannels ChannelsOf(const PaletteOf32& palette) {
  std::array<std::array<uint8_t, 16>, 4> bytes{};
  for (size_t colour = 0; colour < 16; ++colour) {
    std::array<uint8_t, 4> rgba{};
    std::memcpy(rgba.data(), &palette[colour], rgba.size());
    for (size_t c = 0; c < 4; ++c) bytes[c][colour] = rgba[c];
  }
  PaletteChannels channels;
  for (size_t c = 0; c < 4; ++c) channels.channel[c] = wasm_v128_load(bytes[c].data());
  return channels;
}

// The RGBA of the 16 pixels at `from`, each channel looked up for all 16 at
// once, put at `out`.
inline void SixteenToRgba(const PaletteChannels& palette, const uint8_t* from, uint32_t* out) {
  const v128_t colours = wasm_v128_and(wasm_v128_load(from), wasm_i8x16_splat(15));
  const v128_t r = wasm_i8x16_swizzle(palette.channel[0], colours);
  const v128_t g = wasm_i8x16_swizzle(palette.channel[1], colours);
  const v128_t b = wasm_i8x16_swizzle(palette.channel[2], colours);
  const v128_t a = wasm_i8x16_swizzle(palette.channel[3], colours);
  const v128_t rgLow =
      wasm_i8x16_shuffle(r, g, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  const v128_t rgHigh =
      wasm_i8x16_shuffle(r, g, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
  const v128_t baLow =
      wasm_i8x16_shuffle(b, a, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  const v128_t baHigh =
      wasm_i8x16_shuffle(b, a, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
  wasm_v128_store(out, wasm_i16x8_shuffle(rgLow, baLow, 0, 8, 1, 9, 2, 10, 3, 11));
  wasm_v128_store(out + 4, wasm_i16x8_shuffle(rgLow, baLow, 4, 12, 5, 13, 6, 14, 7, 15));
  wasm_v128_store(out + 8, wasm_i16x8_shuffle(rgHigh, baHigh, 0, 8, 1, 9, 2, 10, 3, 11));
  wasm_v128_store(out + 12, wasm_i16x8_shuffle(rgHigh, baHigh, 4, 12, 5, 13, 6, 14, 7, 15));
}
#endif

}  // namespace

CanvasPicture::CanvasPicture() { rgba_.fill(kRgbaBytesPalette[0]); }

void CanvasPicture::Indices(Page& out) const {
  for (size_t i = 0; i < rgba_.size(); ++i) {
    uint8_t index = 0;
    while (index < 15 && kRgbaBytesPalette[index] != rgba_[i]) ++index;
    out[i] = index;
  }
}

PixelRect CanvasPicture::Update(const Picture& picture) {
  const Page& pixels = picture.Pixels(text_);
  // A page of the PC's says which rows were written since it was last taken.
  const bool changed =
      picture.Graphics() ? changes_.UpdateShownPage(picture.Screen()) : changes_.Update(pixels);
  if (!changed) return {};
#if defined(__wasm_simd128__)
  static const PaletteChannels kChannels = ChannelsOf(kRgbaBytesPalette);
#endif
  // Only the pixels that changed are turned into RGBA: a row of a wireframe
  // has few, however far apart.
  for (int y = changes_.FirstRow(); y <= changes_.LastRow(); ++y) {
    if (!changes_.RowChanged(y)) continue;
    const size_t row = static_cast<size_t>(y) * kPixelWidth;
    const uint8_t* from = pixels.data() + row;
    uint32_t* out = rgba_.data() + row;
#if defined(__wasm_simd128__)
    // Each group of 16 columns with a change is turned into RGBA whole: the
    // others of the group are as they were, and come out the same.
    const RowMask& changed = changes_.Changed(y);
    for (size_t word = 0; word < changed.size(); ++word) {
      for (size_t part = 0; part < 4; ++part) {
        if (((changed[word] >> (16 * part)) & 0xFFFFu) == 0) continue;
        const size_t x = 64 * word + 16 * part;
        SixteenToRgba(kChannels, from + x, out + x);
      }
    }
#else
    ForEachColumn(changes_.Changed(y), [&](int x) { out[x] = kRgbaBytesPalette[from[x] & 15u]; });
#endif
  }
  return changes_.Bounds();
}

}  // namespace orbilux
