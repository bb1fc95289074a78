// A host with nobody in front of it: a virtual clock that stands still except
// while the PC waits, when it jumps to the deadline, so no run depends on how
// fast the machine is. No input arrives; the session answers the start prompt
// with a space unless a key is typed ahead. What it shows goes nowhere unless
// a derived host shows it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "session/host.h"

namespace orbilux {

class VirtualClockHost : public Host {
 public:
  void SetKeySink(KeySink&) override {}
  int64_t Now() override { return clock_; }
  void SleepUntil(int64_t deadline) override { clock_ = std::max(clock_, deadline); }
  void Present(const Picture&) override {}
  bool StopRequested() const override { return false; }
  bool VirtualClock() const override { return true; }
  Status WriteFarewell(const Picture& farewell, std::FILE* stream) override {
    return WriteFarewellText(farewell, stream);
  }

 private:
  int64_t clock_ = 0;
};

}  // namespace orbilux
