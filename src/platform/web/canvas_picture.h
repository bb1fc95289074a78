// The picture a canvas shows, kept as RGBA pixels and brought up to date by
// the rectangle that changed, so that a present copies only that.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc/screen.h"

namespace orbilux {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width == 0 || height == 0; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class CanvasPicture {
 public:
  CanvasPicture();

  // Takes what the screen shows now, in text mode with the cursor drawn if
  // `cursorOn`: two lines near the foot of its cell, in the cell's colour.
  // Returns the smallest rectangle that holds every pixel that changed since
  // the last update (all of the picture the first time); only that part of
  // Rgba() was rewritten.
  PixelRect Update(const ScreenMemory& screen, bool cursorOn = false);

  // 640x350 pixels, row by row, each R, G, B, 255 in memory order.
  const uint8_t* Rgba() const { return reinterpret_cast<const uint8_t*>(rgba_.data()); }

 private:
  // The text screen into next_, with the cursor if `cursorOn`.
  void DrawTextScreen(const ScreenMemory& screen, bool cursorOn);

  Page next_{};   // the text screen, drawn
  Page shown_{};  // what the canvas shows, as colour indices
  std::array<uint32_t, kPixelCount> rgba_{};
  bool first_ = true;
};

}  // namespace orbilux
