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

// The lines of its cell the text cursor covers.
constexpr int kCursorFirstLine = 11;
constexpr int kCursorLastLine = 12;

constexpr int kWord = 8;  // pixels compared at once
constexpr int kWordsPerRow = kPixelWidth / kWord;
static_assert(kPixelWidth % kWord == 0);

uint64_t Word(const uint8_t* at) {
  uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

}  // namespace

CanvasPicture::CanvasPicture() { rgba_.fill(kRgbaPalette[0]); }

void CanvasPicture::DrawCursor(const ScreenMemory& screen) {
  const int row = screen.cursorRow, column = screen.cursorColumn;
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) return;
  const uint8_t colour = screen.Cell(row, column).attribute & 15;
  for (int line = kCursorFirstLine; line <= kCursorLastLine; ++line) {
    const int y = (row - 1) * kCellHeight + line;
    uint8_t* at = next_.data() + static_cast<size_t>(y * kPixelWidth + (column - 1) * kCellWidth);
    std::fill(at, at + kCellWidth, colour);
  }
}

PixelRect CanvasPicture::Update(const ScreenMemory& screen, bool cursorOn) {
  // The graphics page is compared where it is; the text screen is drawn first.
  const uint8_t* next = screen.ShownPage().data();
  if (screen.mode != ScreenMode::Graphics) {
    RenderShown(screen, std::span<uint8_t, kPixelCount>(next_));
    if (cursorOn) DrawCursor(screen);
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
    int first = 0;
    while (first < kWordsPerRow && Word(a + first * kWord) == Word(b + first * kWord)) ++first;
    if (first == kWordsPerRow) continue;
    int last = kWordsPerRow - 1;
    while (Word(a + last * kWord) == Word(b + last * kWord)) --last;
    // Changed pixels lie in [l, r); every pixel there is brought up to date.
    int l = first * kWord, r = (last + 1) * kWord;
    while (a[l] == b[l]) ++l;
    while (a[r - 1] == b[r - 1]) --r;
    uint32_t* out = rgba_.data() + row;
    for (int x = l; x < r; ++x) {
      b[x] = a[x];
      out[x] = kRgbaPalette[a[x] & 15];
    }
    top = std::min(top, y);
    bottom = y + 1;
    left = std::min(left, l);
    right = std::max(right, r);
  }
  if (bottom == 0) return {};
  return {left, top, right - left, bottom - top};
}

}  // namespace orbilux
