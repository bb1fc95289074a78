// The picture a canvas shows, kept as RGBA pixels and brought up to date by
// the rectangle that changed, so that a present copies only that.
#pragma once

#include <array>
#include <cstdint>

#include "pc/screen.h"
#include "picture/change_tracker.h"
#include "picture/picture.h"
#include "picture/picture_fit.h"

namespace orbilux {

class CanvasPicture {
 public:
  CanvasPicture();

  // Takes what `picture` shows, in text mode with its cursor when on.
  // Returns the smallest rectangle that holds every pixel that changed since
  // the last update (all of the picture the first time); only that part of
  // Rgba() was rewritten.
  PixelRect Update(const Picture& picture);

  // The colour indices of the picture held, into `out`.
  void Indices(Page& out) const;

  // 640x350 pixels, row by row, each R, G, B, 255 in memory order.
  const uint8_t* Rgba() const { return reinterpret_cast<const uint8_t*>(rgba_.data()); }

 private:
  Page text_{};  // the text screen, drawn
  ChangeTracker changes_;
  std::array<uint32_t, kPixelCount> rgba_{};
};

}  // namespace orbilux
