#include "platform/web/canvas_picture.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

#include "platform/host/cursor_blink.h"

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

// Whether the cursor is in a cell of the screen.
bool CursorOnScreen(const ScreenMemory& screen) {
  return screen.cursorRow >= 1 && screen.cursorRow <= kTextRows && screen.cursorColumn >= 1 &&
         screen.cursorColumn <= kTextColumns;
}

constexpr int kWord = 8;  // pixels compared at once
static_assert(kPixelWidth % kWord == 0);

uint64_t Word(const uint8_t* at) {
  uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The first and last bytes in memory order that are not zero in `diff`,
// which is not zero.
int FirstByte(uint64_t diff) {
  if constexpr (std::endian::native == std::endian::little) return std::countr_zero(diff) / 8;
  return std::countl_zero(diff) / 8;
}
int LastByte(uint64_t diff) {
  if constexpr (std::endian::native == std::endian::little) return 7 - std::countl_zero(diff) / 8;
  return 7 - std::countr_zero(diff) / 8;
}

}  // namespace

CanvasPicture::CanvasPicture() { rgba_.fill(kRgbaPalette[0]); }

void CanvasPicture::DrawTextScreen(const ScreenMemory& screen, bool cursorOn) {
  RenderShown(screen, std::span<uint8_t, kPixelCount>(next_));
  if (cursorOn && CursorOnScreen(screen)) DrawCursor(screen, next_);
}

PixelRect CanvasPicture::Update(const ScreenMemory& screen, bool cursorOn) {
  // The graphics page is compared where it is; the text screen is drawn first.
  const uint8_t* next = screen.ShownPage().data();
  if (screen.mode != ScreenMode::Graphics) {
    DrawTextScreen(screen, cursorOn);
    next = next_.data();
  }
  if (first_) {
    first_ = false;
    for (size_t i = 0; i < shown_.size(); ++i) {
      shown_[i] = next[i];
      rgba_[i] = kRgbaPalette[next[i] & 15];
    }
    return {0, 0, kPixelWidth, kPixelHeight};
  }
  int top = kPixelHeight, bottom = 0, left = kPixelWidth, right = 0;
  for (int y = 0; y < kPixelHeight; ++y) {
    const size_t row = static_cast<size_t>(y) * kPixelWidth;
    const uint8_t* a = next + row;
    uint8_t* b = shown_.data() + row;
    uint32_t* out = rgba_.data() + row;
    // Only the words that differ are brought up to date: a row of a wireframe
    // has few changed pixels, however far apart.
    int l = -1, r = -1;
    for (int x = 0; x < kPixelWidth; x += kWord) {
      const uint64_t now = Word(a + x);
      const uint64_t diff = now ^ Word(b + x);
      if (diff == 0) continue;
      if (l < 0) l = x + FirstByte(diff);
      r = x + LastByte(diff) + 1;
      std::memcpy(b + x, &now, sizeof now);
      for (int i = 0; i < kWord; ++i) out[x + i] = kRgbaPalette[a[x + i] & 15];
    }
    if (l < 0) continue;
    top = std::min(top, y);
    bottom = y + 1;
    left = std::min(left, l);
    right = std::max(right, r);
  }
  if (bottom == 0) return {};
  return {left, top, right - left, bottom - top};
}

}  // namespace orbilux
