#include "hosts/web/canvas_picture.h"

#include "picture/palette.h"

namespace orbilux {

CanvasPicture::CanvasPicture() { rgba_.fill(kRgbaBytesPalette[0]); }

PixelRect CanvasPicture::Update(const Picture& picture) {
  const Page& pixels = picture.Pixels(text_);
  // A page of the PC's says which rows were written since it was last taken.
  const bool changed =
      picture.Graphics() ? changes_.UpdateShownPage(picture.Screen()) : changes_.Update(pixels);
  if (!changed) return {};
  // Only the pixels that changed are turned into RGBA: a row of a wireframe
  // has few, however far apart.
  for (int y = changes_.FirstRow(); y <= changes_.LastRow(); ++y) {
    if (!changes_.RowChanged(y)) continue;
    const size_t row = static_cast<size_t>(y) * kPixelWidth;
    const uint8_t* from = pixels.data() + row;
    uint32_t* out = rgba_.data() + row;
    ForEachColumn(changes_.Changed(y), [&](int x) { out[x] = kRgbaBytesPalette[from[x] & 15u]; });
  }
  return changes_.Bounds();
}

}  // namespace orbilux
