/*
 * Keeps an RGBA copy of the picture, rewriting only pixels the change tracker reports, then groups
 * the same changes into rectangles. Both steps read one tracker, so the rectangles match the
 * latest update.
 */
#include "platform/web/canvas_picture.h"

#include <algorithm>

#include "picture/palette.h"

namespace orbilux {

void ChangePatches::Find(const ChangeTracker& changes) {
  count_ = 0;
  // Rounds down to the start of a band: a first changed row of 37 gives band 2, so the search
  // starts at row 32.
  const int firstBand = std::max(changes.FirstRow(), 0) / kPatchRows;
  for (int top = firstBand * kPatchRows; top <= changes.LastRow(); top += kPatchRows) {
    const int bottom = std::min({top + kPatchRows - 1, changes.LastRow(), kPixelHeight - 1});
    RowMask columns{};
    int first = -1;
    int last = -1;
    for (int y = top; y <= bottom; ++y) {
      if (!changes.RowChanged(y)) continue;
      if (first < 0) first = y;
      last = y;
      const RowMask& changed = changes.Changed(y);
      for (size_t word = 0; word < columns.size(); ++word) columns[word] |= changed[word];
    }
    if (first < 0) continue;
    ForEachRun(columns, kPatchJoin, [&](int from, int to) {
      // Both ends are inclusive, hence the + 1. With rows 35 to 40 changed, every run in the band
      // starts at 35 and is 6 high.
      rects_[count_++] = {from, first, to - from + 1, last - first + 1};
    });
  }
}

CanvasPicture::CanvasPicture() { rgba_.fill(kRgbaBytesPalette[0]); }

PixelRect CanvasPicture::Update(const Picture& picture) {
  const Page& pixels = picture.Pixels(text_);
  if (!changes_.Update(pixels)) {
    // Still needed without changes: it empties the previous update's rectangles.
    patches_.Find(changes_);
    return {};
  }
  // Only the pixels that changed are turned into RGBA: a row of a wireframe
  // has few, however far apart.
  for (int y = changes_.FirstRow(); y <= changes_.LastRow(); ++y) {
    if (!changes_.RowChanged(y)) continue;
    const size_t row = static_cast<size_t>(y) * kPixelWidth;
    const uint8_t* from = pixels.data() + row;
    uint32_t* out = rgba_.data() + row;
    ForEachColumn(changes_.Changed(y), [&](int x) { out[x] = kRgbaBytesPalette[from[x] & 15u]; });
  }
  patches_.Find(changes_);
  return changes_.Bounds();
}

}  // namespace orbilux
