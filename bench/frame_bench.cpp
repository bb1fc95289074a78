// One whole frame of the core on the emulated PC at the start view, beside
// its limit: writing the same number of pixels with a plain loop.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/pc/emulated_pc.h"
#include "shell/demo.h"
#include "shell/frame_loop.h"

namespace orbilux {
namespace {

class NullHost : public Host {
 public:
  int64_t NowNanos() override { return 0; }
  void SleepUntil(int64_t, KeyBuffer&) override {}
  void PollKeys(KeyBuffer&) override {}
  bool WaitForKey(KeyBuffer& keys) override { return keys.Push(KeyText::Char(' ')); }
  void Present(const ScreenMemory&) override {}
};

class StopAtPrompt : public FrameObserver {
 public:
  LoopControl PromptAnswered(const Program&) override { return LoopControl::Stop; }
};

struct StartView {
  NullHost host;
  std::unique_ptr<EmulatedPc> pc = std::make_unique<EmulatedPc>(host, PcSettings{70.0, true});
  std::unique_ptr<Program> program = std::make_unique<Program>();
  StartView() {
    StopAtPrompt stop;
    RunDemo(*program, *pc, stop);
    // Two frames fill both pages, so every later frame erases and draws.
    RunFrame(*program, *pc);
    RunFrame(*program, *pc);
  }
};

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

// The limit: the same number of pixel stores, in a plain loop over a page,
// spread along rows as the lines are.
void BM_PlainPixelLoop(benchmark::State& state) {
  const uint64_t pixels = PixelsPerFrame();
  auto page = std::make_unique<Page>();
  uint8_t colour = 1;
  for (auto _ : state) {
    size_t at = 0;
    for (uint64_t i = 0; i < pixels; ++i) {
      (*page)[at] = colour;
      at += 641;
      if (at >= page->size()) at -= page->size();
    }
    colour = static_cast<uint8_t>(colour ^ 7);
    benchmark::DoNotOptimize(page->data());
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(pixels);
}
BENCHMARK(BM_PlainPixelLoop);

}  // namespace
}  // namespace orbilux
