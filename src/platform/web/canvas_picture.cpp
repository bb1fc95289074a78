#include "platform/web/canvas_picture.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

namespace orbilux {
namespace {

// A palette entry as the four bytes R, G, B, 255 in memory order.
constexpr std::array<uint32_t, 16> MakeRgbaPalette() {
  std::array<uint32_t, 16> out{};
  for (size_t i = 0; i < out.size(); ++i) {
    const Rgb c = kPalette[i];
    if constexpr (std::endian::native == std::endian::little) {
      out[i] = 0xFF000000u | uint32_t{c.b} << 16 | uint32_t{c.g} << 8 | c.r;
    } else {
      out[i] = uint32_t{c.r} << 24 | uint32_t{c.g} << 16 | uint32_t{c.b} << 8 | 0xFFu;
    }
  }
  return out;
}
constexpr std::array<uint32_t, 16> kRgbaPalette = MakeRgbaPalette();

size_t At(int x, int y) { return static_cast<size_t>(y * kPixelWidth + x); }

}  // namespace

CanvasPicture::CanvasPicture() { rgba_.fill(kRgbaPalette[0]); }

PixelRect CanvasPicture::Update(const ScreenMemory& screen) {
  RenderShown(screen, std::span<uint8_t, kPixelCount>(next_));
  int top = 0, bottom = kPixelHeight;  // rows [top, bottom)
  int left = 0, right = kPixelWidth;   // columns [left, right)
  if (!first_) {
    const auto rowDiffers = [&](int y) {
      return std::memcmp(&next_[At(0, y)], &shown_[At(0, y)], kPixelWidth) != 0;
    };
    while (top < kPixelHeight && !rowDiffers(top)) ++top;
    if (top == kPixelHeight) return {};
    while (!rowDiffers(bottom - 1)) --bottom;
    left = kPixelWidth;
    right = 0;
    for (int y = top; y < bottom; ++y) {
      const uint8_t* a = &next_[At(0, y)];
      const uint8_t* b = &shown_[At(0, y)];
      int l = 0;
      while (l < left && a[l] == b[l]) ++l;
      left = std::min(left, l);
      int r = kPixelWidth;
      while (r > right && a[r - 1] == b[r - 1]) --r;
      right = std::max(right, r);
    }
  }
  first_ = false;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const uint8_t colour = next_[At(x, y)];
      shown_[At(x, y)] = colour;
      rgba_[At(x, y)] = kRgbaPalette[colour & 15];
    }
  }
  return {left, top, right - left, bottom - top};
}

}  // namespace orbilux
