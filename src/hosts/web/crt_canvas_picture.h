// The picture a canvas shows with the CRT look drawn by the program, where
// the browser does not composit on a GPU: the module's rows as RGBA pixels at
// the canvas's size, brought up to date where the picture changed.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/screen.h"
#include "picture/change_tracker.h"
#include "picture/crt_look.h"
#include "picture/picture.h"
#include "picture/picture_fit.h"

namespace orbilux {

class CrtCanvasPicture {
 public:
  CrtCanvasPicture(int width, int rowsPerLine, Monitor monitor);

  // Takes what `picture` shows; returns the smallest rectangle of the
  // canvas that holds every pixel that changed (all of it the first time).
  PixelRect Update(const Picture& picture);

  // Draws all of `page` (as the last Update left the picture).
  void DrawAll(std::span<const uint8_t, kPixelCount> page);

  int Width() const { return crt_.Width(); }
  int Height() const { return crt_.Height(); }
  // Width() x Height() pixels, row by row, each R, G, B, 255.
  const uint8_t* Rgba() const { return rgba_.data(); }

 private:
  CrtPicture crt_;
  Page text_{};
  ChangeTracker changes_;
  std::vector<uint8_t> rgba_;
};

}  // namespace orbilux
