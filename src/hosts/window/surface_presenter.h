// Puts the picture on the window surface with the CPU, where SDL's renderer
// would go through software OpenGL at a high cost (a VM, remote X, Xvfb).
// The picture is scaled as a graphics card would (nearest-neighbour to a
// whole multiple, then linear), straight into the surface, and only the
// window pixels that read a changed picture pixel are redrawn and sent.
// With the CRT look each output row shows one source line through the
// shaded colours of its row of the beam (surface_crt.cpp), redrawn as
// sparingly.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "common/error.h"
#include "pc/screen.h"
#include "picture/change_tracker.h"
#include "picture/crt_look.h"
#include "picture/palette.h"
#include "picture/picture_fit.h"

namespace orbilux {

class SurfacePresenter {
 public:
  // True for a surface of 32-bit pixels with 8-bit channels, the one kind
  // this draws on.
  static bool CanDrawOn(const SDL_Surface* surface);

  // Fits the picture to the window's surface as it is now, with the look
  // (the CRT look where it fits, else sharp).
  Status Layout(SDL_Window* window, PictureShape shape, Look look = Look::Sharp,
                Monitor monitor = Monitor::Crisp);
  // True when the last Layout gave the CRT look.
  bool ShowsCrt() const { return crtRows_ > 0; }
  // Redraws what `changes` found changed in `picture`, or with `whole` the
  // whole window, bars included, and sends it to the window.
  Status Show(std::span<const uint8_t, kPixelCount> picture, const ChangeTracker& changes,
              bool whole);
  // The rectangles the last Show sent, unless it sent the whole window.
  std::span<const SDL_Rect> SentRectangles() const { return bands_; }

 private:
  void BuildSamples(Monitor monitor);
  void BuildBlendTables();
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
  struct OutputRun;
  void ScaleChangedRows(std::span<const uint8_t, kPixelCount> picture,
                        const ChangeTracker& changes);
  // The runs of output columns the output row of `sample` redraws: those
  // that read a column changed in either source row it reads, in order.
  std::span<const OutputRun> RunsOf(const AxisSample& sample, const ChangeTracker& changes);
  // The same from the runs ScaleChangedRows scaled: a row's own, or the
  // union of the two rows' where it blends two.
  std::span<const OutputRun> ScaledRunsOf(const AxisSample& sample, const ChangeTracker& changes);
  // The runs of source row `row` scaled by ScaleChangedRows; none where it
  // did not change.
  std::span<const OutputRun> ScaledRuns(int row, const ChangeTracker& changes) const;
  // Where the picture is as wide as the source: redraws output row `outRow`
  // in each group of eight columns that changed in a row it reads.
  void DrawChangedEights(std::span<const uint8_t, kPixelCount> picture, int outRow,
                         const ChangeTracker& changes);
  // Elsewhere: redraws `runs` of output row `outRow` from the scaled rows.
  void DrawOutputRow(int outRow, std::span<const OutputRun> runs);
  // The first pixel of the picture in output row `outRow` of the surface.
  uint32_t* OutputRow(int outRow) const;
  Status SendBands(int firstOutRow, int lastOutRow, bool whole);
  // The CRT look's samples and shaded tables, for crtRows_ rows a line.
  void LayoutCrt(const CrtLayout& crt, Monitor monitor);
  void DrawCrtRow(std::span<const uint8_t, kPixelCount> picture, int outRow,
                  std::span<const OutputRun> runs, uint32_t* out) const;

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  PictureLayout layout_;
  PaletteOf32 palette_{};                // in the surface's pixel format
  std::vector<AxisSample> columns_;      // per output column of the picture
  std::vector<AxisSample> rows_;         // per output row of the picture
  std::vector<int32_t> firstOutColumn_;  // per source column, see FirstOut
  std::vector<int32_t> lastOutColumn_;
  std::vector<int32_t> firstOutRow_;  // per source row: the output rows that read it
  std::vector<int32_t> lastOutRow_;
  // A run of output columns to redraw, and RunsOf's answer.
  struct OutputRun {
    int32_t first;
    int32_t last;
  };
  std::vector<OutputRun> runs_;
  // Per source row, its runs scaled in this Show: scaledRunCount_[row] of
  // them from scaledRuns_[kRunsPerRow * row], each on whole blocks of
  // output columns (but at the right edge).
  std::vector<OutputRun> scaledRuns_;
  std::vector<int32_t> scaledRunCount_;
  // Where columns blend from tables, what output column o reads: the two
  // source columns, and where its table starts in columnBlends_.
  struct ColumnRead {
    uint16_t first;
    uint16_t second;
    uint32_t table;
  };
  std::vector<ColumnRead> columnReads_;
  // The source rows whose runs runs_ holds, and how many there are.
  int runsFirst_ = -1;
  int runsSecond_ = -1;
  size_t runsCount_ = 0;
  // Where the picture is as wide as the source, an output row that blends
  // two source rows takes each pixel from a table of the 16 x 16 blends of
  // the two colours at its weight: table blendTable_[outRow], 256 entries
  // from blends_[256 * table] for top colour x 16 + bottom colour.
  std::vector<uint32_t> blends_;
  std::vector<uint16_t> blendTable_;
  // The same for the columns of a picture wider than a whole multiple of
  // the source: per output column, its table of left x 16 + right colour.
  std::vector<uint32_t> columnBlends_;
  std::vector<uint16_t> columnTable_;
  // Per output row, the columns redrawn by one Show; first > last: none.
  std::vector<int32_t> redrawnFirst_;
  std::vector<int32_t> redrawnLast_;
  std::vector<SDL_Rect> bands_;  // the window rectangles redrawn by one Show
  int64_t bandDrawn_ = 0;        // the pixels of the last band really redrawn
  // With the CRT look: its rows a line (0: sharp), and per row of a beam the
  // column tables of columnBlends_ shaded for that row, crtShades_ entries
  // apart.
  int crtRows_ = 0;
  std::vector<uint32_t> crtBlends_;
  size_t crtShades_ = 0;
  // Each source row scaled to the output width: an output row is one of
  // them, or a blend of two neighbours.
  std::vector<uint32_t> scaledRows_;
};

}  // namespace orbilux
