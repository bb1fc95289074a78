// The demo on the emulated PC with a clock that jumps to each deadline, at
// the start view: the benchmarks' frames, run as fast as they go.
#pragma once

#include <algorithm>
#include <memory>

#include "pc/emulated_pc.h"
#include "shell/demo.h"
#include "shell/frame_loop.h"

namespace orbilux {

// A clock that jumps to each deadline; the prompt gets the key it is given
// (a space unless told).
class BenchHost final : public PcHost {
 public:
  explicit BenchHost(char promptKey = ' ') : promptKey_(promptKey) {}
  void SetKeys(KeyBuffer& keys) { keys_ = &keys; }
  int64_t NowNanos() override { return clock_; }
  void SleepUntil(int64_t deadline) override { clock_ = std::max(clock_, deadline); }
  void PollKeys() override {}
  bool WaitForKey() override {
    if (keys_->Empty()) keys_->Push(KeyText::Char(promptKey_));
    return true;
  }
  void Present(const ScreenMemory&) override {}

 private:
  char promptKey_;
  KeyBuffer* keys_ = nullptr;
  int64_t clock_ = 0;
};

class StopAtPrompt : public FrameObserver {
 public:
  LoopControl PromptAnswered(const DemoState&) override { return LoopControl::Stop; }
};

// The flight just past the prompt, both pages drawn.
struct StartView {
  BenchHost host;
  std::unique_ptr<EmulatedPc> pc =
      std::make_unique<EmulatedPc>(host, PcSettings{kDefaultRefreshHz, true});
  std::unique_ptr<DemoState> program = std::make_unique<DemoState>();
  StartView() {
    host.SetKeys(pc->Keys());
    StopAtPrompt stop;
    RunDemo(*program, *pc, stop);
    // Two frames fill both pages, so every later frame erases and draws.
    RunFrame(*program, *pc);
    RunFrame(*program, *pc);
  }
};

}  // namespace orbilux
