// One whole frame of the core on the emulated PC at the start view, beside
// its limit: writing the same number of pixels with a plain loop; and what
// every host's present adds to a frame of turning flight: finding what
// changed since the frame before.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench_flight.h"
#include "pc/line_raster.h"
#include "picture/change_tracker.h"

namespace orbilux {
namespace {

// Pixels one frame at the start view writes (erase, readout text, craft).
uint64_t PixelsPerFrame() {
  StartView view;
  const uint64_t before = view.pc->Counters().pixelsWritten;
  RunFrame(*view.program, *view.pc);
  return view.pc->Counters().pixelsWritten - before;
}

void BM_FrameAtStartView(benchmark::State& state) {
  StartView view;
  for (auto _ : state) {
    RunFrame(*view.program, *view.pc);
    benchmark::DoNotOptimize(view.pc->Screen().pages[0].data());
  }
  state.counters["pixels"] = static_cast<double>(PixelsPerFrame());
}
BENCHMARK(BM_FrameAtStartView);

// The limit: the same pixels stored by a plain loop over their addresses,
// taken in page order (the kindest order for the cache): the frame's lines
// twice (erased, then drawn again at the start view) and its readout cells.
std::vector<uint32_t> PixelAddressesOfOneFrame() {
  StartView view;
  std::vector<uint32_t> addresses;
  auto scratch = std::make_unique<Page>();
  const EraseList& list = view.program->pages.lists[static_cast<size_t>(
      view.program->pages.visiblePage)];  // the page the next frame draws on
  for (int pass = 0; pass < 2; ++pass) {
    for (int16_t k = 0; k < list.lineCount; ++k) {
      const auto n = static_cast<size_t>(k);
      scratch->fill(0);
      DrawClippedLine(*scratch, list.firstX[n], list.firstY[n], list.secondX[n], list.secondY[n],
                      1);
      for (uint32_t i = 0; i < scratch->size(); ++i) {
        if ((*scratch)[i] != 0) addresses.push_back(i);
      }
    }
  }
  const size_t cells = view.program->readout.StatusText.Size();
  for (size_t c = 0; c < cells; ++c) {
    for (uint32_t row = 0; row < kCellHeight; ++row) {
      for (uint32_t col = 0; col < kCellWidth; ++col) {
        addresses.push_back(row * kPixelWidth + static_cast<uint32_t>(c) * kCellWidth + col);
      }
    }
  }
  return addresses;
}

void BM_PlainPixelLoop(benchmark::State& state) {
  const std::vector<uint32_t> addresses = PixelAddressesOfOneFrame();
  auto page = std::make_unique<Page>();
  uint8_t colour = 1;
  for (auto _ : state) {
    for (uint32_t at : addresses) (*page)[at] = colour;
    colour = static_cast<uint8_t>(colour ^ 7);
    benchmark::DoNotOptimize(page->data());
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(addresses.size());
  state.counters["framePixels"] = static_cast<double>(PixelsPerFrame());
}
BENCHMARK(BM_PlainPixelLoop);

// Two pictures of turning flight one frame apart, taken in turn: each
// Update finds the changes of one frame; rowSpan: the rows from the first
// that changed to the last.
void BM_ChangesOfATurningFrame(benchmark::State& state) {
  StartView view;
  view.program->flight.yawRate = -2;
  view.program->flight.pitchRate = 1;
  for (int i = 0; i < 50; ++i) RunFrame(*view.program, *view.pc);
  const auto before = std::make_unique<Page>(view.pc->Screen().ShownPage());
  RunFrame(*view.program, *view.pc);
  const auto after = std::make_unique<Page>(view.pc->Screen().ShownPage());
  auto tracker = std::make_unique<ChangeTracker>();
  tracker->Update(*before);
  bool next = true;
  int64_t rows = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tracker->Update(next ? *after : *before));
    rows += tracker->LastRow() - tracker->FirstRow() + 1;
    next = !next;
  }
  state.counters["rowSpan"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ChangesOfATurningFrame);

}  // namespace
}  // namespace orbilux
