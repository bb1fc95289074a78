// What the terminal does with each frame of turning flight: the picture cut
// into cells where its pixels changed and the bytes that turn the cells shown
// into the next frame's, per cell kind and colour depth, on a 120x45
// terminal; bytes: what a frame writes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "bench_flight.h"
#include "hosts/terminal/cell_choice.h"
#include "hosts/terminal/screen_composer.h"
#include "pc/emulated_pc.h"
#include "shell/demo.h"
#include "shell/frame_loop.h"

namespace orbilux {
namespace {

// The flight that bench/turning.keys flies (right, then up), past its 40th
// frame: one frame of it is run, untimed, before each frame is composed, so
// that the page is where a frame leaves it, as in the program.
void BM_ComposeTurningFrame(benchmark::State& state) {
  const auto kind = static_cast<CellKind>(state.range(0));
  const auto depth = static_cast<ColourDepth>(state.range(1));
  BenchHost host('x');
  auto pc = std::make_unique<EmulatedPc>(host, PcSettings{kDefaultRefreshHz, true});
  auto program = std::make_unique<DemoState>();
  host.SetKeys(pc->Keys());
  StopAtPrompt stop;
  RunDemo(*program, *pc, stop);
  auto composer = std::make_unique<ScreenComposer>(
      kind, depth,
      TextGlyphsOf(kind == CellKind::Ascii ? TextCharacters::Ascii : TextCharacters::Unicode));
  ByteBuffer out(kMaxCells * kMaxBytesPerCell + 4096);
  composer->Layout(ScreenMode::Graphics, tty::Size{120, 45, 0, 0}, Capabilities{});
  for (int frame = 1; frame <= 40; ++frame) {
    if (frame == 1) pc->Keys().Push(KeyText::Extended(scan::kRight));
    if (frame == 2) pc->Keys().Push(KeyText::Extended(scan::kUp));
    RunFrame(*program, *pc);
    composer->Compose(Picture(pc->Screen(), false), false, out);
  }
  int64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RunFrame(*program, *pc);
    state.ResumeTiming();
    composer->Compose(Picture(pc->Screen(), false), false, out);
    bytes += static_cast<int64_t>(out.Size());
  }
  state.counters["bytes"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ComposeTurningFrame)
    ->ArgNames({"kind", "depth"})
    ->Args({static_cast<int>(CellKind::Braille), static_cast<int>(ColourDepth::Sixteen)})
    ->Args({static_cast<int>(CellKind::Braille), static_cast<int>(ColourDepth::Palette256)})
    ->Args({static_cast<int>(CellKind::Braille), static_cast<int>(ColourDepth::TrueColour)})
    ->Args({static_cast<int>(CellKind::Sextant), static_cast<int>(ColourDepth::Palette256)})
    ->Args({static_cast<int>(CellKind::HalfBlock), static_cast<int>(ColourDepth::Palette256)})
    ->Args({static_cast<int>(CellKind::Ascii), static_cast<int>(ColourDepth::Sixteen)});

}  // namespace
}  // namespace orbilux
