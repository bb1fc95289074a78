// A host for the PC's own tests. Unlike the virtual-clock host of whole runs,
// it lets a test make keys arrive in the middle of a wait or a poll, let the
// user take time at the prompt or end the program there, and it records every
// deadline slept to and every screen presented: the PC's pacing and
// presenting are what those tests check.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/pc/pc_host.h"

namespace orbilux::testing {

class FakeHost : public PcHost {
 public:
  int64_t now = 0;
  std::deque<KeyText> arriving;     // handed over at the next poll or sleep
  std::deque<KeyText> typedOnWait;  // handed over by WaitForKey; none: the user quits
  std::vector<int64_t> sleeps;      // deadlines asked for
  int64_t waitTakes = 0;            // nanoseconds the user takes to answer WaitForKey
  int polls = 0;
  int waits = 0;
  int presents = 0;
  ScreenMode presentedMode = ScreenMode::Text;
  int16_t presentedPage = -1;  // the visible page last shown

  int64_t NowNanos() override { return now; }
  void SleepUntil(int64_t deadline, KeyBuffer& keys) override {
    sleeps.push_back(deadline);
    now = std::max(now, deadline);
    Deliver(keys);
  }
  void PollKeys(KeyBuffer& keys) override {
    ++polls;
    Deliver(keys);
  }
  bool WaitForKey(KeyBuffer& keys) override {
    ++waits;
    now += waitTakes;
    if (typedOnWait.empty()) return false;
    keys.Push(typedOnWait.front());
    typedOnWait.pop_front();
    return true;
  }
  void Present(const ScreenMemory& screen) override {
    ++presents;
    presentedMode = screen.mode;
    presentedPage = screen.visiblePage;
  }

 private:
  void Deliver(KeyBuffer& keys) {
    while (!arriving.empty()) {
      keys.Push(arriving.front());
      arriving.pop_front();
    }
  }
};

}  // namespace orbilux::testing
