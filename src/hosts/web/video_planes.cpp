#include "hosts/web/video_planes.h"

#include <cstring>

namespace orbilux {
namespace {

// BT.709: Y' = 0.2126 R + 0.7152 G + 0.0722 B; studio range puts Y' in 16..235
// and Cb, Cr in 16..240 around 128. In thousandths of a level, rounded
// half up at the end.
constexpr uint8_t Rounded(int64_t milli) { return static_cast<uint8_t>((milli + 500) / 1000); }

constexpr Yuv ToBt709(const Rgb& c) {
  // Luma in ten-thousandths of a full-range level.
  const int64_t luma = 2126 * c.r + 7152 * c.g + 722 * c.b;
  const int64_t y = 16'000 + luma * 219 / 255 / 10;
  // Cb = (B - Y') / 1.8556, Cr = (R - Y') / 1.5748, scaled to 224 levels.
  const int64_t cb = 128'000 + (c.b * 10'000 - luma) * 224 * 1000 / 255 / 18556;
  const int64_t cr = 128'000 + (c.r * 10'000 - luma) * 224 * 1000 / 255 / 15748;
  return {Rounded(y), Rounded(cb), Rounded(cr)};
}

constexpr std::array<Yuv, 16> Bt709Palette() {
  std::array<Yuv, 16> yuv{};
  for (size_t i = 0; i < yuv.size(); ++i) yuv[i] = ToBt709(kPalette[i]);
  return yuv;
}

// A row of page pixels through `table`, each `times` times; twice (the
// MP4's size) as two bytes at once.
void WideRow(const uint8_t* indices, const std::array<uint8_t, 16>& table, size_t times,
             uint8_t* out) {
  if (times == 2) {
    std::array<uint16_t, 16> pairs{};
    for (size_t i = 0; i < pairs.size(); ++i) pairs[i] = static_cast<uint16_t>(table[i] * 0x0101);
    for (int x = 0; x < kPixelWidth; ++x, out += 2) std::memcpy(out, &pairs[indices[x]], 2);
    return;
  }
  for (int x = 0; x < kPixelWidth; ++x) {
    const uint8_t value = table[indices[x]];
    for (size_t i = 0; i < times; ++i) *out++ = value;
  }
}

// A plane whose pixels are `repeat` times as wide and tall as the
// picture's: each page row is written once, its pixels repeated through
// `lookup`, and copied to the rows that show it again.
template <class Lookup>
uint8_t* Plane(const Page& page, int repeat, uint8_t* out, Lookup lookup) {
  std::array<uint8_t, 16> table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = lookup(static_cast<uint8_t>(i));
  const size_t times = static_cast<size_t>(repeat);
  const size_t width = static_cast<size_t>(kPixelWidth) * times;
  const uint8_t* written = nullptr;  // the last row written, and its page row
  int writtenRow = -1;
  for (int pictureRow = 0; pictureRow < kFourByThreeHeight; ++pictureRow) {
    const int pageRow = PageRowOf(pictureRow, PictureAspect::FourByThree);
    for (size_t copy = 0; copy < times; ++copy, out += width) {
      if (pageRow == writtenRow) {
        std::memcpy(out, written, width);
        continue;
      }
      const uint8_t* indices = page.data() + pageRow * kPixelWidth;
      WideRow(indices, table, times, out);
      written = out;
      writtenRow = pageRow;
    }
  }
  return out;
}

}  // namespace

const std::array<Yuv, 16> kBt709Palette = Bt709Palette();

size_t VideoPlanes::Bytes() const {
  const size_t pixels = static_cast<size_t>(Width()) * static_cast<size_t>(Height());
  return layout == VideoLayout::Gbr444 ? 3 * pixels : pixels + pixels / 2;
}

bool VideoPlanes::Valid() const {
  return scale >= 1 && (layout == VideoLayout::Gbr444 || scale % 2 == 0);
}

void WriteVideoPlanes(const Page& page, const VideoPlanes& planes, std::span<uint8_t> out) {
  const int scale = planes.scale;
  uint8_t* at = out.data();
  if (planes.layout == VideoLayout::Gbr444) {
    at = Plane(page, scale, at, [](uint8_t i) { return kPalette[i].g; });
    at = Plane(page, scale, at, [](uint8_t i) { return kPalette[i].b; });
    Plane(page, scale, at, [](uint8_t i) { return kPalette[i].r; });
    return;
  }
  // The chroma planes have half the scale each way: one sample for each
  // pixel of the picture, repeated scale / 2 times.
  at = Plane(page, scale, at, [](uint8_t i) { return kBt709Palette[i].y; });
  at = Plane(page, scale / 2, at, [](uint8_t i) { return kBt709Palette[i].cb; });
  Plane(page, scale / 2, at, [](uint8_t i) { return kBt709Palette[i].cr; });
}

}  // namespace orbilux
