/*
 * Keeps a CRT-styled RGBA image in step with a picture by rendering again just the output pixels
 * that changed source pixels reach. Update asks the change tracker for changed rows and runs, maps
 * each run to output columns, and returns the rectangle covering what it drew. DrawAll renders the
 * whole image without touching the tracker.
 */
#include "hosts/web/crt_canvas_picture.h"

#include <algorithm>

namespace orbilux {

CrtCanvasPicture::CrtCanvasPicture(int width, int rowsPerLine, Monitor monitor)
    : crt_(width, rowsPerLine, monitor),
      rgba_(static_cast<size_t>(width) * static_cast<size_t>(crt_.Height()) * 4, 0) {}

void CrtCanvasPicture::DrawAll(std::span<const uint8_t, kPixelCount> page) {
  const auto stride = static_cast<size_t>(crt_.Width()) * 4;
  for (int row = 0; row < crt_.Height(); ++row) {
    crt_.RenderRgba(page, row, 0, crt_.Width() - 1,
                    rgba_.data() + static_cast<size_t>(row) * stride);
  }
}

PixelRect CrtCanvasPicture::Update(const Picture& picture) {
  const Page& pixels = picture.Pixels(text_);
  const bool changed =
      picture.Graphics() ? changes_.UpdateShownPage(picture.Screen()) : changes_.Update(pixels);
  if (!changed) return {};
  const int rows = crt_.Beams().RowsPerLine();
  const auto stride = static_cast<size_t>(crt_.Width()) * 4;
  // Starts as an empty range, left beyond right, which the first drawn run replaces.
  int left = crt_.Width();
  int right = -1;
  for (int y = changes_.FirstRow(); y <= changes_.LastRow(); ++y) {
    if (!changes_.RowChanged(y)) continue;
    // A row's changed runs, each widened to the output columns that read it.
    ForEachRun(changes_.Changed(y), 4, [&](int first, int last) {
      const int from = crt_.FirstColumnOf(first);
      const int to = crt_.LastColumnOf(last);
      if (from > to) return;
      left = std::min(left, from);
      right = std::max(right, to);
      for (int row = y * rows; row < (y + 1) * rows; ++row) {
        crt_.RenderRgba(pixels, row, from, to,
                        rgba_.data() + static_cast<size_t>(row) * stride +
                            size_t{4} * static_cast<size_t>(from));
      }
    });
  }
  if (left > right) return {};
  const int top = changes_.FirstRow() * rows;
  const int bottom = (changes_.LastRow() + 1) * rows;
  return PixelRect{left, top, right - left + 1, bottom - top};
}

}  // namespace orbilux
