#include "hosts/window/surface_presenter.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "hosts/window/sdl_failure.h"

namespace orbilux {
namespace {

// Changed columns closer than this are redrawn as one run: a run costs
// about as much as this many pixels.
constexpr int kJoinGap = 4;
// Unchanged pixels a rectangle sent to the window may carry rather than be
// split in two.
constexpr int64_t kRectangleCost = 2048;
// Scaled runs start and end on blocks of this many output columns, which
// blend at once.
constexpr int kBlendBlock = 4;
// The most runs ForEachRun finds in a row: each of at least one column, and
// kJoinGap apart.
constexpr size_t kRunsPerRow = kPixelWidth / (kJoinGap + 1) + 1;

// Blends two pixels of 8-bit channels at byte boundaries, `b` weighing
// w / 256, two channels per multiply.
inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t v = 256 - w;
  const uint32_t evens = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
  const uint32_t odds =
      ((((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
  return evens | (odds << 8);
}

// out[i] = the blend of top[i] and bottom[i], `bottom` weighing w / 256, as
// Blend does: four pixels at a time a byte at a time, so that the compiler
// does the sixteen bytes at once, and any pixels left one by one.
void BlendRows(const uint32_t* __restrict top, const uint32_t* __restrict bottom,
               uint32_t* __restrict out, int count, uint32_t w) {
  const auto v16 = static_cast<uint16_t>(256 - w);
  const auto w16 = static_cast<uint16_t>(w);
  int i = 0;
  for (; i + kBlendBlock <= count; i += kBlendBlock) {
    const auto* a = reinterpret_cast<const uint8_t*>(top + i);
    const auto* b = reinterpret_cast<const uint8_t*>(bottom + i);
    auto* o = reinterpret_cast<uint8_t*>(out + i);
    for (int k = 0; k < kBlendBlock * 4; ++k) {
      o[k] = static_cast<uint8_t>(static_cast<uint16_t>(a[k] * v16 + b[k] * w16) >> 8);
    }
  }
  for (; i < count; ++i) out[i] = Blend(top[i], bottom[i], w);
}

// out[k] = table[(top[k] << 4) | bottom[k]] for the eight k from 0, or with
// `bottom` null table[top[k]]. The colours are below 16, so the indices of
// the eight are made at once from eight bytes of each row.
inline void LookUpEight(const uint8_t* top, const uint8_t* bottom, const uint32_t* __restrict table,
                        uint32_t* __restrict out) {
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t indices = 0;
    std::memcpy(&indices, top, sizeof indices);
    if (bottom != nullptr) {
      uint64_t low = 0;
      std::memcpy(&low, bottom, sizeof low);
      indices = (indices << 4) | low;
    }
    for (int k = 0; k < 8; ++k) out[k] = table[(indices >> (8 * k)) & 0xFF];
  } else {
    for (int k = 0; k < 8; ++k) {
      out[k] = table[bottom != nullptr ? (unsigned{top[k]} << 4) | bottom[k] : top[k]];
    }
  }
}

// Bit 8k set where any of bits 8k to 8k + 7 of `bits` is: which groups of
// eight columns hold a change.
inline uint64_t AnyOfEachEight(uint64_t bits) {
  bits |= bits >> 4;
  bits |= bits >> 2;
  bits |= bits >> 1;
  return bits & 0x0101010101010101u;
}

// Per source pixel along an axis of `sourceSize`, the first and last output
// pixels of `samples` that read it. A smaller picture skips some source
// pixels, so a span of them starts at the first output reading any pixel
// from its first on, and ends at the last one reading any pixel up to its
// last: outputs read neighbouring pixels, so a span no output reads comes
// out empty.
void MapOutputs(std::span<const AxisSample> samples, std::vector<int32_t>& firstOut,
                std::vector<int32_t>& lastOut, size_t sourceSize) {
  firstOut.assign(sourceSize, INT32_MAX);
  lastOut.assign(sourceSize, -1);
  for (size_t o = 0; o < samples.size(); ++o) {
    for (const uint16_t source : {samples[o].first, samples[o].second}) {
      firstOut[source] = std::min(firstOut[source], static_cast<int32_t>(o));
      lastOut[source] = std::max(lastOut[source], static_cast<int32_t>(o));
    }
  }
  for (size_t s = sourceSize - 1; s-- > 0;) firstOut[s] = std::min(firstOut[s], firstOut[s + 1]);
  for (size_t s = 1; s < sourceSize; ++s) lastOut[s] = std::max(lastOut[s], lastOut[s - 1]);
}

}  // namespace

bool SurfacePresenter::CanDrawOn(const SDL_Surface* surface) {
  if (surface == nullptr) return false;
  const SDL_PixelFormat& format = *surface->format;
  return format.BytesPerPixel == 4 && format.Rloss == 0 && format.Gloss == 0 && format.Bloss == 0 &&
         format.Rshift % 8 == 0 && format.Gshift % 8 == 0 && format.Bshift % 8 == 0;
}

Status SurfacePresenter::Layout(SDL_Window* window, PictureShape shape, Look look,
                                Monitor monitor) {
  window_ = window;
  surface_ = SDL_GetWindowSurface(window_);
  if (surface_ == nullptr) return Failure(SdlFailure());
  if (!CanDrawOn(surface_)) return Failure("the window surface has no 8-bit colour channels");
  const Size size{surface_->w, surface_->h};
  const CrtLayout crt = look == Look::Crt ? FitCrtPicture(size, shape) : CrtLayout{};
  layout_ = crt.Fits() ? crt.layout : FitPictureToWindow(size, shape);
  crtRows_ = crt.Fits() ? crt.rowsPerLine : 0;
  const auto width = static_cast<size_t>(layout_.place.width);
  const auto height = static_cast<size_t>(layout_.place.height);
  BuildSamples(monitor);
  MapOutputs(columns_, firstOutColumn_, lastOutColumn_, kPixelWidth);
  MapOutputs(rows_, firstOutRow_, lastOutRow_, kPixelHeight);
  // A row's runs are at least kJoinGap + 1 columns apart; two rows' together
  // are at most twice as many.
  runs_.resize(2 * kRunsPerRow);
  scaledRuns_.resize(kRunsPerRow * kPixelHeight);
  scaledRunCount_.assign(kPixelHeight, 0);
  redrawnFirst_.assign(height, INT32_MAX);
  redrawnLast_.assign(height, -1);
  bands_.reserve(height + 1);
  scaledRows_.assign(width * kPixelHeight, 0);
  const SDL_PixelFormat* format = surface_->format;
  palette_ =
      MapPalette<uint32_t>([format](const Rgb& c) { return SDL_MapRGB(format, c.r, c.g, c.b); });
  BuildBlendTables();
  crtBlends_.clear();
  crtShades_ = 0;
  if (crt.Fits()) LayoutCrt(crt, monitor);
  return {};
}

// What each output column and row reads: with the CRT look its columns, and
// each row its line alone.
void SurfacePresenter::BuildSamples(Monitor monitor) {
  const auto height = static_cast<size_t>(layout_.place.height);
  columns_.resize(static_cast<size_t>(layout_.place.width));
  rows_.resize(height);
  if (crtRows_ == 0) {
    BuildAxisSamples(kPixelWidth, layout_.multipleX, columns_);
    BuildAxisSamples(kPixelHeight, layout_.multipleY, rows_);
    return;
  }
  BuildCrtColumns(monitor, columns_);
  for (size_t o = 0; o < height; ++o) {
    const auto line = static_cast<uint16_t>(o / static_cast<size_t>(crtRows_));
    rows_[o] = AxisSample{line, line, 0};
  }
}

namespace {

// The 16 x 16 blends of `palette`'s colours at each weight `samples` blend
// at, a table of 256 (top or left colour x 16 + the other) per weight, put
// in `blends`; `tableOf[i]` the table of sample i. A sample that blends
// none gets a table too (of the first colour alone) where `everySample`,
// else table 0.
void BuildBlendTables(std::span<const AxisSample> samples, const PaletteOf32& palette,
                      bool everySample, std::vector<uint32_t>& blends,
                      std::vector<uint16_t>& tableOf) {
  blends.clear();
  tableOf.assign(samples.size(), 0);
  std::array<int, 256> tableOfWeight{};
  tableOfWeight.fill(-1);
  for (size_t i = 0; i < samples.size(); ++i) {
    const uint16_t weight = samples[i].weight;
    if (weight == 0 && !everySample) continue;
    if (tableOfWeight[weight] < 0) {
      tableOfWeight[weight] = static_cast<int>(blends.size() / 256);
      for (const uint32_t first : palette) {
        for (const uint32_t second : palette) blends.push_back(Blend(first, second, weight));
      }
    }
    tableOf[i] = static_cast<uint16_t>(tableOfWeight[weight]);
  }
}

}  // namespace

// Rows as wide as the source blend from tables (48 at most for 350 rows
// shown in 480); so do columns of a picture wider than a whole multiple.
void SurfacePresenter::BuildBlendTables() {
  blends_.clear();
  blendTable_.assign(rows_.size(), 0);
  if (columns_.size() == kPixelWidth) {
    orbilux::BuildBlendTables(rows_, palette_, false, blends_, blendTable_);
  }
  columnBlends_.clear();
  columnTable_.assign(columns_.size(), 0);
  if (static_cast<size_t>(layout_.multipleX) * kPixelWidth != columns_.size() || crtRows_ > 0) {
    // Every column from a table: a branch on the weight would be mispredicted
    // as often as not.
    orbilux::BuildBlendTables(columns_, palette_, true, columnBlends_, columnTable_);
  }
  columnReads_.resize(columns_.size());
  for (size_t o = 0; o < columns_.size(); ++o) {
    columnReads_[o] =
        ColumnRead{columns_[o].first, columns_[o].second, uint32_t{columnTable_[o]} * 256};
  }
}

// The changed part of source row `row`, scaled to the output width.
void SurfacePresenter::ScaleRow(std::span<const uint8_t, kPixelCount> picture, int row,
                                int firstOut, int lastOut) {
  const uint8_t* source = picture.data() + static_cast<size_t>(row) * kPixelWidth;
  uint32_t* out = scaledRows_.data() + static_cast<size_t>(row) * columns_.size();
  const auto& palette = palette_;
  const int multiple = layout_.multipleX;
  if (multiple * kPixelWidth == layout_.place.width) {
    // A whole multiple across: each source pixel is repeated, nothing blends.
    for (int x = firstOut / multiple; x <= lastOut / multiple; ++x) {
      std::fill_n(out + x * multiple, multiple, palette[source[x]]);
    }
    return;
  }
  const uint32_t* blends = columnBlends_.data();
  const ColumnRead* reads = columnReads_.data();
  for (int o = firstOut; o <= lastOut; ++o) {
    const ColumnRead& read = reads[o];
    out[o] = blends[read.table + ((unsigned{source[read.first]} << 4) | source[read.second])];
  }
}

// Scales the changed runs of each source row, then redraws them in the
// output rows that read that row, and sends the redrawn parts to the window
// in a few rectangles.
Status SurfacePresenter::Show(std::span<const uint8_t, kPixelCount> picture,
                              const ChangeTracker& changes, bool whole) {
  // A picture as wide as the source reads the source pixels themselves.
  const bool sourceWidth = layout_.place.width == kPixelWidth;
  // The CRT look reads the source lines themselves, through its own tables.
  if (!sourceWidth && crtRows_ == 0) ScaleChangedRows(picture, changes);
  runsFirst_ = -1;  // RunsOf has found none of this picture yet
  if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return Failure(SdlFailure());
  if (whole) SDL_FillRect(surface_, nullptr, palette_[0]);
  // Each output row that reads a changed source row is redrawn once, in the
  // runs of the columns changed in either row it reads.
  int firstOutRow = INT32_MAX;
  int lastOutRow = -1;
  if (changes.FirstRow() <= changes.LastRow()) {
    firstOutRow = firstOutRow_[static_cast<size_t>(changes.FirstRow())];
    lastOutRow = lastOutRow_[static_cast<size_t>(changes.LastRow())];
  }
  for (int outRow = firstOutRow; outRow <= lastOutRow; ++outRow) {
    if (crtRows_ > 0) {
      const std::span<const OutputRun> runs = RunsOf(rows_[static_cast<size_t>(outRow)], changes);
      if (runs.empty()) continue;
      DrawCrtRow(picture, outRow, runs, OutputRow(outRow));
      const auto r = static_cast<size_t>(outRow);
      redrawnFirst_[r] = std::min(redrawnFirst_[r], runs.front().first);
      redrawnLast_[r] = std::max(redrawnLast_[r], runs.back().last);
      continue;
    }
    if (sourceWidth) {
      DrawChangedEights(picture, outRow, changes);
      continue;
    }
    const std::span<const OutputRun> runs =
        ScaledRunsOf(rows_[static_cast<size_t>(outRow)], changes);
    if (!runs.empty()) DrawOutputRow(outRow, runs);
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  return SendBands(firstOutRow, lastOutRow, whole);
}

// Scales the changed runs of each changed source row to the output width,
// each widened to whole blocks, and keeps them for the output rows.
void SurfacePresenter::ScaleChangedRows(std::span<const uint8_t, kPixelCount> picture,
                                        const ChangeTracker& changes) {
  const int lastColumn = layout_.place.width - 1;
  for (int row = changes.FirstRow(); row <= changes.LastRow(); ++row) {
    const auto r = static_cast<size_t>(row);
    OutputRun* runs = scaledRuns_.data() + kRunsPerRow * r;
    int32_t count = 0;
    if (changes.RowChanged(row)) {
      ForEachRun(changes.Changed(row), kJoinGap, [&](int first, int last) {
        const int firstOut = FirstOut(first);
        const int lastOut = LastOut(last);
        if (firstOut > lastOut) return;
        // Only what reads a changed column is scaled anew: the rest of the
        // scaled row still holds what it read, so the output rows may redraw
        // the run widened to whole blocks.
        ScaleRow(picture, row, firstOut, lastOut);
        const int blockFirst = firstOut / kBlendBlock * kBlendBlock;
        const int blockLast =
            std::min(lastOut / kBlendBlock * kBlendBlock + kBlendBlock - 1, lastColumn);
        if (count > 0 && blockFirst <= runs[count - 1].last + 1) {
          runs[count - 1].last = blockLast;
        } else {
          runs[count++] = OutputRun{blockFirst, blockLast};
        }
      });
    }
    scaledRunCount_[r] = count;
  }
}

std::span<const SurfacePresenter::OutputRun> SurfacePresenter::ScaledRuns(
    int row, const ChangeTracker& changes) const {
  if (row < changes.FirstRow() || row > changes.LastRow()) return {};
  const auto r = static_cast<size_t>(row);
  return {scaledRuns_.data() + kRunsPerRow * r, static_cast<size_t>(scaledRunCount_[r])};
}

// Two rows' runs merged in order, those that touch or overlap joined.
std::span<const SurfacePresenter::OutputRun> SurfacePresenter::ScaledRunsOf(
    const AxisSample& sample, const ChangeTracker& changes) {
  const std::span<const OutputRun> top = ScaledRuns(sample.first, changes);
  if (sample.weight == 0) return top;
  const std::span<const OutputRun> bottom = ScaledRuns(sample.second, changes);
  if (bottom.empty()) return top;
  if (top.empty()) return bottom;
  if (sample.first == runsFirst_ && sample.second == runsSecond_) {
    return {runs_.data(), runsCount_};
  }
  runsFirst_ = sample.first;
  runsSecond_ = sample.second;
  size_t count = 0;
  size_t a = 0;
  size_t b = 0;
  while (a < top.size() || b < bottom.size()) {
    const bool fromTop = b == bottom.size() || (a < top.size() && top[a].first <= bottom[b].first);
    const OutputRun next = fromTop ? top[a++] : bottom[b++];
    if (count > 0 && next.first <= runs_[count - 1].last + 1) {
      runs_[count - 1].last = std::max(runs_[count - 1].last, next.last);
    } else {
      runs_[count++] = next;
    }
  }
  runsCount_ = count;
  return {runs_.data(), count};
}

namespace {

constexpr RowMask kNoChange{};

// The columns of source row `row` that changed: kNoChange outside the rows
// that did.
const RowMask& ChangedIn(int row, const ChangeTracker& changes) {
  if (row < changes.FirstRow() || row > changes.LastRow() || !changes.RowChanged(row)) {
    return kNoChange;
  }
  return changes.Changed(row);
}

}  // namespace

// The columns changed in either row are joined bit by bit, and their runs
// mapped to the output columns that read them.
std::span<const SurfacePresenter::OutputRun> SurfacePresenter::RunsOf(
    const AxisSample& sample, const ChangeTracker& changes) {
  // Neighbouring output rows mostly read the same two rows.
  if (sample.first == runsFirst_ && sample.second == runsSecond_) {
    return {runs_.data(), runsCount_};
  }
  runsFirst_ = sample.first;
  runsSecond_ = sample.second;
  runsCount_ = 0;
  const RowMask& top = ChangedIn(sample.first, changes);
  const RowMask& bottom = ChangedIn(sample.second, changes);
  if (&top == &kNoChange && &bottom == &kNoChange) return {};
  RowMask changed{};
  for (size_t word = 0; word < changed.size(); ++word) changed[word] = top[word] | bottom[word];
  size_t count = 0;
  ForEachRun(changed, kJoinGap, [&](int first, int last) {
    const int firstOut = FirstOut(first);
    const int lastOut = LastOut(last);
    if (firstOut <= lastOut) runs_[count++] = OutputRun{firstOut, lastOut};
  });
  runsCount_ = count;
  return {runs_.data(), count};
}

// A wireframe's runs are a few pixels long: redrawing eight columns costs
// about what finding a run's ends does, so at the source's width each group
// of eight columns that changed in either row is redrawn whole.
void SurfacePresenter::DrawChangedEights(std::span<const uint8_t, kPixelCount> picture, int outRow,
                                         const ChangeTracker& changes) {
  const auto r = static_cast<size_t>(outRow);
  const AxisSample& sample = rows_[r];
  const RowMask& topChanged = ChangedIn(sample.first, changes);
  const RowMask& bottomChanged = ChangedIn(sample.second, changes);
  if (&topChanged == &kNoChange && &bottomChanged == &kNoChange) return;
  uint32_t* out = OutputRow(outRow);
  const uint8_t* top = picture.data() + size_t{sample.first} * kPixelWidth;
  const uint8_t* bottom =
      sample.weight == 0 ? nullptr : picture.data() + size_t{sample.second} * kPixelWidth;
  const uint32_t* table =
      sample.weight == 0 ? palette_.data() : blends_.data() + size_t{blendTable_[r]} * 256;
  int first = INT32_MAX;
  int last = -1;
  for (size_t word = 0; word < topChanged.size(); ++word) {
    uint64_t eights = AnyOfEachEight(topChanged[word] | bottomChanged[word]);
    if (eights == 0) continue;
    const int at = static_cast<int>(word) * 64;
    first = std::min(first, at + std::countr_zero(eights));
    last = at + 63 - std::countl_zero(eights) + 7;
    for (; eights != 0; eights &= eights - 1) {
      const int o = at + std::countr_zero(eights);
      LookUpEight(top + o, bottom == nullptr ? nullptr : bottom + o, table, out + o);
    }
  }
  if (last < 0) return;
  redrawnFirst_[r] = std::min(redrawnFirst_[r], first);
  redrawnLast_[r] = std::max(redrawnLast_[r], last);
}

uint32_t* SurfacePresenter::OutputRow(int outRow) const {
  const PixelRect& place = layout_.place;
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface_->pixels) +
                                     static_cast<ptrdiff_t>(place.y + outRow) * surface_->pitch) +
         place.x;
}

void SurfacePresenter::DrawOutputRow(int outRow, std::span<const OutputRun> runs) {
  const auto r = static_cast<size_t>(outRow);
  const AxisSample& sample = rows_[r];
  uint32_t* out = OutputRow(outRow);
  const uint32_t weight = sample.weight;
  const size_t width = columns_.size();
  const uint32_t* top = scaledRows_.data() + size_t{sample.first} * width;
  const uint32_t* bottom = scaledRows_.data() + size_t{sample.second} * width;
  for (const OutputRun& run : runs) {
    const int count = run.last - run.first + 1;
    if (weight == 0) {
      std::memcpy(out + run.first, top + run.first, static_cast<size_t>(count) * sizeof(uint32_t));
    } else {
      BlendRows(top + run.first, bottom + run.first, out + run.first, count, weight);
    }
  }
  redrawnFirst_[r] = std::min(redrawnFirst_[r], runs.front().first);
  redrawnLast_[r] = std::max(redrawnLast_[r], runs.back().last);
}

// The output rows redrawn, sent to the window as a few rectangles.
Status SurfacePresenter::SendBands(int firstOutRow, int lastOutRow, bool whole) {
  bands_.clear();
  for (int outRow = firstOutRow; outRow <= lastOutRow; ++outRow) {
    const auto r = static_cast<size_t>(outRow);
    if (redrawnFirst_[r] > redrawnLast_[r]) continue;
    AddToBands(outRow, redrawnFirst_[r], redrawnLast_[r]);
    redrawnFirst_[r] = INT32_MAX;
    redrawnLast_[r] = -1;
  }
  if (whole) {
    if (SDL_UpdateWindowSurface(window_) != 0) return Failure(SdlFailure());
    return {};
  }
  if (bands_.empty()) return {};
  const int sent =
      SDL_UpdateWindowSurfaceRects(window_, bands_.data(), static_cast<int>(bands_.size()));
  if (sent != 0) return Failure(SdlFailure());
  return {};
}

// Each rectangle costs the window system about as much as sending a few
// thousand more pixels, so a row joins the band above it unless that would
// send many more pixels than were redrawn.
void SurfacePresenter::AddToBands(int row, int first, int last) {
  const SDL_Rect done{layout_.place.x + first, layout_.place.y + row, last - first + 1, 1};
  if (!bands_.empty()) {
    SDL_Rect& band = bands_.back();
    if (band.y + band.h == done.y) {
      const int left = std::min(band.x, done.x);
      const int right = std::max(band.x + band.w, done.x + done.w);
      const int64_t sent = int64_t{right - left} * (band.h + 1);
      if (sent - (bandDrawn_ + done.w) <= kRectangleCost) {
        band.x = left;
        band.w = right - left;
        band.h += 1;
        bandDrawn_ += done.w;
        return;
      }
    }
  }
  bands_.push_back(done);
  bandDrawn_ = done.w;
}

}  // namespace orbilux
