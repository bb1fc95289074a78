// Puts the 640x350 picture on the window: sharp (nearest-neighbour to a
// whole multiple, then linear), with black bars, and only as much work as
// the picture changed.
//
// With a GPU, SDL's renderer does the scaling. Without one (a VM, remote X,
// Xvfb) SDL's renderer would go through software OpenGL at a high cost, so
// the picture is scaled here straight into the window surface, and only the
// window pixels that read a changed picture pixel are redrawn and sent.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/pc/screen.h"
#include "platform/window/picture_geometry.h"

namespace orbilux {

using Picture = std::array<uint8_t, kPixelCount>;

// One bit per column of a row: bit x % 64 of word x / 64 stands for column x.
inline constexpr int kRowMaskWords = kPictureWidth / 64;
using RowMask = std::array<uint64_t, kRowMaskWords>;
static_assert(kRowMaskWords * 64 == kPictureWidth);

// Calls action(first, last) for each run of set bits in `mask`, in order;
// runs fewer than `joinGap` clear bits apart come as one, since each run
// costs more than a few pixels do.
template <typename Action>
void ForEachRun(const RowMask& mask, int joinGap, Action&& action);

// What changed between the picture last shown and the next one: the exact
// columns of each row.
class ChangeTracker {
 public:
  // Takes the next picture; false if it equals the last one.
  bool Update(std::span<const uint8_t, kPixelCount> picture);
  // The next Update reports every pixel as changed.
  void ForgetAll() { forgotten_ = true; }

  bool RowChanged(int row) const { return firstColumn_[static_cast<size_t>(row)] >= 0; }
  int FirstColumn(int row) const { return firstColumn_[static_cast<size_t>(row)]; }
  int LastColumn(int row) const { return lastColumn_[static_cast<size_t>(row)]; }
  // The columns of `row` that changed.
  const RowMask& Changed(int row) const { return changed_[static_cast<size_t>(row)]; }
  int FirstRow() const { return firstRow_; }
  int LastRow() const { return lastRow_; }

 private:
  Picture last_{};
  std::array<RowMask, kPictureHeight> changed_{};
  std::array<int16_t, kPictureHeight> firstColumn_{};  // -1: row unchanged
  std::array<int16_t, kPictureHeight> lastColumn_{};
  int firstRow_ = 0;
  int lastRow_ = -1;
  bool forgotten_ = true;
};

class Presenter {
 public:
  Presenter() = default;
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;
  ~Presenter();

  // Sets up on `window`; false (SDL_GetError tells why) when it cannot.
  bool Open(SDL_Window* window, PictureShape shape);
  // Shows `picture`; false (SDL_GetError tells why) when it cannot.
  bool Show(std::span<const uint8_t, kPixelCount> picture);
  // The window's size changed or what it showed was lost: lay out anew and
  // redraw everything at the next Show.
  void WindowChanged() { relayout_ = true; }
  // True when a GPU scales the picture, so a large window costs the CPU
  // nothing more.
  bool OnGpu() const { return surface_ == nullptr && gpu_; }
  // "window surface" or the name of SDL's renderer.
  const char* PathName() const;

 private:
  bool Layout();
  bool LayoutRenderer();
  bool LayoutSurface();
  bool ShowWithRenderer(std::span<const uint8_t, kPixelCount> picture);
  bool ShowOnSurface(std::span<const uint8_t, kPixelCount> picture);
  void ScaleRow(std::span<const uint8_t, kPixelCount> picture, int row, int firstOut, int lastOut);
  // The output columns that read source columns [first, last] are
  // [FirstOut(first), LastOut(last)]; none when that is empty.
  int FirstOut(int sourceColumn) const {
    return firstOutColumn_[static_cast<size_t>(sourceColumn)];
  }
  int LastOut(int sourceColumn) const { return lastOutColumn_[static_cast<size_t>(sourceColumn)]; }
  // Output row `row` was redrawn in columns [first, last]: a part of a
  // rectangle to send.
  void AddToBands(int row, int first, int last);

  SDL_Window* window_ = nullptr;
  PictureShape shape_;
  PictureLayout layout_;
  ChangeTracker changes_;
  bool relayout_ = true;
  bool redrawAll_ = true;
  bool gpu_ = false;

  // The renderer path.
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* picture_ = nullptr;   // 640x350, sampled nearest
  SDL_Texture* enlarged_ = nullptr;  // the whole multiple, sampled linearly; none when exact
  std::array<uint32_t, 16> texturePalette_{};

  // The window surface path.
  SDL_Surface* surface_ = nullptr;
  std::array<uint32_t, 16> surfacePalette_{};
  std::vector<AxisSample> columns_;      // per output column of the picture
  std::vector<AxisSample> rows_;         // per output row of the picture
  std::vector<int32_t> firstOutColumn_;  // per source column, see FirstOut
  std::vector<int32_t> lastOutColumn_;
  std::vector<int32_t> firstOutRow_;  // per source row: the output rows that read it
  std::vector<int32_t> lastOutRow_;
  // The output columns each changed source row redraws: runs_[runStart_[r]]
  // up to runs_[runStart_[r + 1]] for source row r.
  struct OutputRun {
    int32_t first;
    int32_t last;
  };
  std::vector<OutputRun> runs_;
  std::array<uint32_t, kPictureHeight + 1> runStart_{};
  // Per output row, the columns redrawn by one Show; first > last: none.
  std::vector<int32_t> redrawnFirst_;
  std::vector<int32_t> redrawnLast_;
  std::vector<SDL_Rect> bands_;  // the window rectangles redrawn by one Show
  int64_t bandDrawn_ = 0;        // the pixels of the last band really redrawn
  // Each source row scaled to the output width: an output row is one of
  // them, or a blend of two neighbours.
  std::vector<uint32_t> scaledRows_;
};

template <typename Action>
void ForEachRun(const RowMask& mask, int joinGap, Action&& action) {
  // The run found so far, [first, end), is held back until the next one
  // starts too far away to join it.
  int first = -1;
  int end = 0;
  for (size_t word = 0; word < mask.size(); ++word) {
    uint64_t bits = mask[word];
    while (bits != 0) {
      const int start = std::countr_zero(bits);
      const uint64_t from = bits >> start;
      const int length = ~from == 0 ? 64 - start : std::countr_zero(~from);
      const int column = static_cast<int>(word) * 64 + start;
      if (first >= 0 && (column == end || column - end < joinGap)) {
        end = column + length;
      } else {
        if (first >= 0) action(first, end - 1);
        first = column;
        end = column + length;
      }
      bits = start + length == 64 ? 0 : bits & (~uint64_t{0} << (start + length));
    }
  }
  if (first >= 0) action(first, end - 1);
}

}  // namespace orbilux
