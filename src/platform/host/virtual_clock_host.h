// A host with nobody in front of it: a virtual clock that stands still except
// while the PC waits, when it jumps to the deadline, so no run depends on how
// fast the machine is. Keys come only from what is put into the type-ahead
// buffer from outside; the prompt gets a space if nothing is queued.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/pc/pc_host.h"

namespace orbilux {

class VirtualClockHost final : public PcHost {
 public:
  // Told of every screen the PC presents, with the clock time it is shown at
  // (the recording uses it); it must not allocate.
  using PresentHook = std::function<void(const ScreenMemory& screen, int64_t nanos)>;

  VirtualClockHost() = default;
  explicit VirtualClockHost(PresentHook onPresent) : onPresent_(std::move(onPresent)) {}

  int64_t NowNanos() override { return clock_; }
  void SleepUntil(int64_t deadline, KeyBuffer& keys) override;
  void PollKeys(KeyBuffer& keys) override;
  bool WaitForKey(KeyBuffer& keys) override;
  void Present(const ScreenMemory& screen) override;

  int64_t Clock() const { return clock_; }

 private:
  PresentHook onPresent_;
  int64_t clock_ = 0;
};

}  // namespace orbilux
