// The one host of the tests, on a clock of the test's own: it is what the PC
// asks of its runner (PcHost) for the PC's own tests, and a host of the
// session (Host) for the session's. A test makes keys arrive in the middle of
// a wait or a poll, at the n-th sleep or poll, or at a time; lets the user
// take time at the prompt or end the program; and reads every deadline slept
// to and every screen presented.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "pc/key_buffer.h"
#include "pc/pc_host.h"
#include "session/host.h"

namespace orbilux::testing {

class FakeHost : public PcHost, public Host, public HostObserver {
 public:
  HostObserver* Observer() override { return this; }
  int64_t now = 0;
  std::deque<KeyText> arriving;                       // at the next poll or sleep
  std::vector<std::pair<int, KeyText>> atSleep;       // during the n-th sleep
  std::vector<std::pair<int, KeyText>> atPoll;        // at the n-th poll
  std::vector<std::pair<int64_t, KeyText>> arrivals;  // by time, in order
  std::deque<KeyText> typedOnWait;  // handed over by the PC's WaitForKey; none: the user quits
  int64_t waitTakes = 0;            // nanoseconds the user takes to answer WaitForKey
  int64_t stopAt = INT64_MAX;       // the user ends the program then
  // Where the keys go: the PC's buffer for its own tests, else the sink.
  KeyBuffer* keys = nullptr;

  std::vector<int64_t> sleeps;  // deadlines asked for
  std::vector<int64_t> presentedAt;
  std::vector<int64_t> answeredAt;  // when each run's start prompt was answered
  int polls = 0;
  int waits = 0;
  int presents = 0;
  ScreenMode presentedMode = ScreenMode::Text;
  int16_t presentedPage = -1;  // the visible page last shown

  FakeHost() { presentedAt.reserve(1024); }

  // --- both -----------------------------------------------------------------
  void SleepUntil(int64_t deadline) override {
    sleeps.push_back(deadline);
    ++sleepCount_;
    // A live wait that cannot end before the user stops ends at the stop.
    now = std::max(now, std::min(deadline, NextEvent()));
    Deliver();
    DeliverIndexed(atSleep, sleepCount_ - 1);
  }
  bool StopRequested() const override { return now >= stopAt; }

  // --- PcHost -------------------------------------------------------------
  int64_t NowNanos() override { return now; }
  void PollKeys() override {
    ++polls;
    Deliver();
    DeliverIndexed(atPoll, polls - 1);
  }
  bool WaitForKey() override {
    ++waits;
    now += waitTakes;
    if (typedOnWait.empty()) return false;
    Push(typedOnWait.front());
    typedOnWait.pop_front();
    return true;
  }
  void Present(const ScreenMemory& screen) override { Shown(screen); }

  // --- Host -----------------------------------------------------------------
  void SetKeySink(KeySink& sink) override { sink_ = &sink; }
  int64_t Now() override { return now; }
  void Present(const Picture& picture) override { Shown(picture.Screen()); }
  Status WriteFarewell(const Picture& farewell, std::FILE* stream) override {
    return WriteFarewellText(farewell, stream);
  }
  void FrameEnded(const FrameNews& news) override {
    if (news.frame == 0) answeredAt.push_back(now);
  }

  // When the screen shown at `time` was presented.
  int64_t ShownSince(int64_t time) const {
    int64_t since = 0;
    for (int64_t at : presentedAt) {
      if (at <= time) since = at;
    }
    return since;
  }

 private:
  int64_t NextEvent() const {
    int64_t next = stopAt;
    if (nextArrival_ < arrivals.size()) next = std::min(next, arrivals[nextArrival_].first);
    return next;
  }
  void Push(KeyText key) {
    if (keys != nullptr) {
      keys->Push(key);
    } else if (sink_ != nullptr) {
      sink_->Key(key);
    }
  }
  void Deliver() {
    while (!arriving.empty()) {
      Push(arriving.front());
      arriving.pop_front();
    }
    for (; nextArrival_ < arrivals.size() && arrivals[nextArrival_].first <= now; ++nextArrival_) {
      Push(arrivals[nextArrival_].second);
    }
  }
  void DeliverIndexed(const std::vector<std::pair<int, KeyText>>& due, int index) {
    for (const auto& [when, key] : due) {
      if (when == index) Push(key);
    }
  }
  void Shown(const ScreenMemory& screen) {
    ++presents;
    presentedMode = screen.mode;
    presentedPage = screen.visiblePage;
    presentedAt.push_back(now);
  }

  KeySink* sink_ = nullptr;
  size_t nextArrival_ = 0;
  int sleepCount_ = 0;
};

}  // namespace orbilux::testing
