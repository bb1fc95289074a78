// Puts the 640x350 picture on the window: sharp (nearest-neighbour to a
// whole multiple, then linear), with black bars, and only as much work as
// the picture changed.
//
// With a GPU, SDL's renderer does the scaling. Without one (a VM, remote X,
// Xvfb) SDL's renderer would go through software OpenGL at a high cost, so
// the picture is scaled here straight into the window surface, and only the
// rows that changed are redrawn and sent.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/pc/screen.h"
#include "platform/window/picture_geometry.h"

namespace orbilux {

using Picture = std::array<uint8_t, kPixelCount>;

// What changed between the picture last shown and the next one, by row and
// by chunks of 40 pixels within a row.
class ChangeTracker {
 public:
  static constexpr int kChunkWidth = 40;
  static constexpr int kChunks = kPictureWidth / kChunkWidth;  // 16: one bit each

  // Takes the next picture; false if it equals the last one.
  bool Update(std::span<const uint8_t, kPixelCount> picture);
  // The next Update reports every pixel as changed.
  void ForgetAll() { forgotten_ = true; }

  bool RowChanged(int row) const { return firstColumn_[static_cast<size_t>(row)] >= 0; }
  int FirstColumn(int row) const { return firstColumn_[static_cast<size_t>(row)]; }
  int LastColumn(int row) const { return lastColumn_[static_cast<size_t>(row)]; }
  // Bit c set: some pixel of chunk c (columns 40c..40c+39) changed.
  uint16_t Chunks(int row) const { return chunks_[static_cast<size_t>(row)]; }
  int FirstRow() const { return firstRow_; }
  int LastRow() const { return lastRow_; }

 private:
  Picture last_{};
  std::array<int16_t, kPictureHeight> firstColumn_{};  // -1: row unchanged
  std::array<int16_t, kPictureHeight> lastColumn_{};
  std::array<uint16_t, kPictureHeight> chunks_{};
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
  void ScaleRow(std::span<const uint8_t, kPixelCount> picture, int row, int firstOut,
                int lastOut);
  // The output columns that read source columns [first, last].
  int FirstOut(int sourceColumn) const { return firstOutColumn_[static_cast<size_t>(sourceColumn)]; }
  int LastOut(int sourceColumn) const { return lastOutColumn_[static_cast<size_t>(sourceColumn)]; }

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
  std::vector<AxisSample> columns_;   // per output column of the picture
  std::vector<AxisSample> rows_;      // per output row of the picture
  std::vector<int32_t> firstOutColumn_;  // per source column: the output columns that read it
  std::vector<int32_t> lastOutColumn_;
  std::vector<SDL_Rect> bands_;       // the window rectangles redrawn by one Show
  // Each source row scaled to the output width: an output row is one of
  // them, or a blend of two neighbours.
  std::vector<uint32_t> scaledRows_;
};

}  // namespace orbilux
