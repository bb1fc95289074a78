// The picture a canvas shows, kept as RGBA pixels and brought up to date by
// what changed, so that a present copies only that: a few rectangles around
// the changed pixels rather than one around them all, since a wireframe's
// rectangle is mostly pixels that did not change.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "picture/change_tracker.h"
#include "picture/picture.h"
#include "picture/picture_fit.h"
#include "platform/pc/screen.h"

namespace orbilux {

// The changes as rectangles: the rows in bands of kPatchRows from the top,
// and in each band the runs of columns that changed in any of its rows (runs
// fewer than kPatchJoin columns apart as one, since each rectangle put on a
// canvas costs as much as many pixels do), each run as tall as the band's
// rows that changed. Together they hold every changed pixel.
inline constexpr int kPatchRows = 16;
inline constexpr int kPatchJoin = 32;
inline constexpr int kMostPatches =
    (kPixelHeight + kPatchRows - 1) / kPatchRows * ((kPixelWidth + kPatchJoin) / (kPatchJoin + 1));

class ChangePatches {
 public:
  void Find(const ChangeTracker& changes);
  // Band by band from the top, left to right in a band.
  std::span<const PixelRect> Rects() const { return {rects_.data(), count_}; }

 private:
  std::array<PixelRect, kMostPatches> rects_{};
  size_t count_ = 0;
};

class CanvasPicture {
 public:
  CanvasPicture();

  // Takes what `picture` shows, in text mode with its cursor when on.
  // Returns the smallest rectangle that holds every pixel that changed since
  // the last update (all of the picture the first time); only that part of
  // Rgba() was rewritten.
  PixelRect Update(const Picture& picture);
  // The rectangles of the last Update that hold its changes (ChangePatches).
  std::span<const PixelRect> Patches() const { return patches_.Rects(); }

  // 640x350 pixels, row by row, each R, G, B, 255 in memory order.
  const uint8_t* Rgba() const { return reinterpret_cast<const uint8_t*>(rgba_.data()); }

 private:
  Page text_{};  // the text screen, drawn
  ChangeTracker changes_;
  ChangePatches patches_;
  std::array<uint32_t, kPixelCount> rgba_{};
};

}  // namespace orbilux
