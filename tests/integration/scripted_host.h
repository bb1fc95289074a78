// A host with a virtual clock that moves only when the PC waits for the
// retrace, and a keyboard fed by the test between frames.
#pragma once

#include <cstdint>

#include "platform/pc/pc_host.h"

namespace orbilux::testing {

class ScriptedHost : public PcHost {
 public:
  int64_t NowNanos() override { return now_; }
  void SleepUntil(int64_t deadline, KeyBuffer&) override {
    if (deadline > now_) now_ = deadline;
  }
  void PollKeys(KeyBuffer&) override {}
  bool WaitForKey(KeyBuffer& keys) override {
    if (keys.Empty()) keys.Push(KeyText::Char(' '));
    return true;
  }
  void Present(const ScreenMemory&) override { ++presents; }

  uint64_t presents = 0;

 private:
  int64_t now_ = 0;
};

}  // namespace orbilux::testing
