// The demo on the emulated PC past its start prompt, on a clock that jumps
// to each deadline, flown a frame at a time with keys typed at their frames:
// what a test of the pictures a flight leaves on the PC's pages runs.
#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "pc/emulated_pc.h"
#include "shell/demo.h"
#include "shell/frame_loop.h"

namespace orbilux {

class ScriptedFlight {
 public:
  // `keys`: each key with the frame it is typed at.
  explicit ScriptedFlight(std::vector<std::pair<int, KeyText>> keys) : keys_(std::move(keys)) {
    host_.keys = &pc_->Keys();
    StopAtThePrompt stop;
    RunDemo(*program_, *pc_, stop);
  }

  // Flies the next frame; false if the demo quit in it.
  bool Next() {
    ++frame_;
    for (const auto& [at, key] : keys_) {
      if (at == frame_) pc_->Keys().Push(key);
    }
    return !RunFrame(*program_, *pc_);
  }
  int Frame() const { return frame_; }
  const ScreenMemory& Screen() const { return pc_->Screen(); }

 private:
  struct Host final : PcHost {
    KeyBuffer* keys = nullptr;
    int64_t clock = 0;
    int64_t NowNanos() override { return clock; }
    void SleepUntil(int64_t deadline) override { clock = std::max(clock, deadline); }
    void PollKeys() override {}
    bool WaitForKey() override { return keys->Push(KeyText::Char(' ')); }
    void Present(const ScreenMemory&) override {}
  };
  struct StopAtThePrompt : FrameObserver {
    LoopControl PromptAnswered(const DemoState&) override { return LoopControl::Stop; }
  };

  std::vector<std::pair<int, KeyText>> keys_;
  Host host_;
  std::unique_ptr<EmulatedPc> pc_ =
      std::make_unique<EmulatedPc>(host_, PcSettings{kDefaultRefreshHz, true});
  std::unique_ptr<DemoState> program_ = std::make_unique<DemoState>();
  int frame_ = 0;
};

}  // namespace orbilux
