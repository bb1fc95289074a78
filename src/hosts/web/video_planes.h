// A recording's picture as the planes a video encoder takes: the page at 4:3
// (PageRowOf), each pixel repeated `scale` times across and down (nearest
// neighbour), in one of two layouts.
//
// - Gbr444: three full planes, green, blue, red, the layout of VP9's RGB
//   (profile 1, the identity matrix), which a lossless encoder keeps
//   exactly: every decoded pixel is the screenshot's.
// - Yuv420: a luma plane and two chroma planes of half the size each way
//   (I420), BT.709 in studio range. At an even scale each chroma sample
//   covers one pixel of the picture, so no colour is averaged with another.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "pc/screen.h"
#include "picture/picture_fit.h"

namespace orbilux {

enum class VideoLayout { Gbr444, Yuv420 };

// The 16 colours as BT.709 studio-range Y, Cb, Cr, rounded.
struct Yuv {
  uint8_t y = 0;
  uint8_t cb = 0;
  uint8_t cr = 0;
};
extern const std::array<Yuv, 16> kBt709Palette;

struct VideoPlanes {
  VideoLayout layout = VideoLayout::Gbr444;
  int scale = 1;
  int Width() const { return kPixelWidth * scale; }
  int Height() const { return kFourByThreeHeight * scale; }
  // All planes, one after the other.
  size_t Bytes() const;
  // Whether the layout can take the scale (Yuv420 needs an even one).
  bool Valid() const;
};

// Writes the planes of `page` to the start of `out` (at least
// planes.Bytes() long).
void WriteVideoPlanes(const Page& page, const VideoPlanes& planes, std::span<uint8_t> out);

}  // namespace orbilux
