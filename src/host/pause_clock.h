// The time a live host gives the PC, with the pauses left out: while paused
// the PC's clock stands still, so a pause shows neither as missed retraces
// nor as a jump of the frame-rate readout. A pause has reasons (the Pause
// key, the window losing focus); it lasts while any of them holds.
#pragma once

#include <cstdint>

namespace orbilux {

class PauseClock {
 public:
  enum Reason : uint8_t { kPauseKey = 1, kUnfocused = 2 };

  void Begin(Reason reason, int64_t now) {
    if (reasons_ == 0) since_ = now;
    if ((reasons_ & reason) == 0 && reason == kPauseKey) ++pauses_;
    reasons_ = static_cast<uint8_t>(reasons_ | reason);
  }
  void End(Reason reason, int64_t now) {
    if ((reasons_ & reason) == 0) return;
    reasons_ = static_cast<uint8_t>(reasons_ & ~reason);
    if (reasons_ == 0) total_ += now - since_;
  }
  bool Paused() const { return reasons_ != 0; }
  bool PausedFor(Reason reason) const { return (reasons_ & reason) != 0; }

  // The PC's time at host time `now`.
  int64_t PcTime(int64_t now) const { return (reasons_ != 0 ? since_ : now) - total_; }
  // The host time at which the PC's clock reaches `pcTime`, if not paused
  // meanwhile.
  int64_t HostTime(int64_t pcTime) const { return pcTime + total_; }
  // Time spent paused up to host time `now`.
  int64_t PausedNanos(int64_t now) const { return total_ + (reasons_ != 0 ? now - since_ : 0); }
  // Times the Pause key paused the demo.
  int Pauses() const { return pauses_; }

 private:
  uint8_t reasons_ = 0;
  int64_t since_ = 0;
  int64_t total_ = 0;
  int pauses_ = 0;
};

}  // namespace orbilux
