// A frame of turning flight natively, alone and with the web page's present
// (finding the changed rectangle and turning it into RGBA), for comparison
// with the page's own figures (bench/web_bench.mjs).
#include <benchmark/benchmark.h>

#include <memory>

#include "hosts/web/canvas_picture.h"
#include "pc/emulated_pc.h"
#include "shell/demo.h"
#include "shell/frame_loop.h"

namespace orbilux {
namespace {

class CanvasHost : public PcHost {
 public:
  explicit CanvasHost(bool present) : present_(present) {}
  int64_t NowNanos() override { return 0; }
  void SetKeys(KeyBuffer& keys) { keys_ = &keys; }
  void SleepUntil(int64_t) override {}
  void PollKeys() override {}
  bool WaitForKey() override { return keys_->Push(KeyText::Char(' ')); }
  void Present(const ScreenMemory& screen) override {
    if (present_) benchmark::DoNotOptimize(picture_->Update(Picture(screen, false)));
  }

 private:
  bool present_;
  KeyBuffer* keys_ = nullptr;
  std::unique_ptr<CanvasPicture> picture_ = std::make_unique<CanvasPicture>();
};

class StopAtPrompt : public FrameObserver {
 public:
  LoopControl PromptAnswered(const DemoState&) override { return LoopControl::Stop; }
};

// The flight of the page benchmark: Left twice and Up once after the start.
void RunTurningFlight(benchmark::State& state, bool present) {
  CanvasHost host(present);
  auto pc = std::make_unique<EmulatedPc>(host, PcSettings{kDefaultRefreshHz, true});
  host.SetKeys(pc->Keys());
  auto program = std::make_unique<DemoState>();
  StopAtPrompt stop;
  RunDemo(*program, *pc, stop);
  program->flight.yawRate = -2;
  program->flight.pitchRate = 1;
  for (auto _ : state) RunFrame(*program, *pc);
}

void BM_TurningFrame(benchmark::State& state) { RunTurningFlight(state, false); }
BENCHMARK(BM_TurningFrame);

void BM_TurningFrameWithCanvasPresent(benchmark::State& state) { RunTurningFlight(state, true); }
BENCHMARK(BM_TurningFrameWithCanvasPresent);

}  // namespace
}  // namespace orbilux
