// The CRT look on the page: where its picture goes and the shade of each of
// its rows, from the same module as the native program's, for the page's
// script to lay the picture out and draw the overlay the browser multiplies
// it by.
#include <emscripten.h>

#include <array>
#include <cstdint>

#include "picture/crt_look.h"

namespace {

// Rows a line (0 or 1: the look does not fit), the picture's width and
// height in device pixels, then the shade of white on each row of a beam.
std::array<int32_t, 3 + 64> gFit{};

}  // namespace

extern "C" {

// The look in a place of `width` x `height` device pixels on `monitor` (0
// crisp, 1 soft).
EMSCRIPTEN_KEEPALIVE const int32_t* orbilux_crt_fit(int width, int height, int monitor) {
  using namespace orbilux;
  gFit.fill(0);
  const CrtLayout fit = FitCrtPicture(Size{width, height}, {});
  gFit[0] = fit.rowsPerLine;
  if (!fit.Fits() || fit.rowsPerLine > 64) {
    gFit[0] = fit.Fits() ? 0 : fit.rowsPerLine;
    return gFit.data();
  }
  gFit[1] = fit.layout.place.width;
  gFit[2] = fit.layout.place.height;
  const BeamProfile beams(fit.rowsPerLine, monitor == 1 ? Monitor::Soft : Monitor::Crisp);
  for (int row = 0; row < fit.rowsPerLine; ++row) {
    gFit[static_cast<size_t>(3 + row)] = beams.Shade(row, 255);
  }
  return gFit.data();
}
}
