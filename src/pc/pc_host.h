// What the emulated PC asks of what runs it: the time, a wait, keys and a
// way to show the screen. Keys go into the PC's own type-ahead buffer
// (EmulatedPc::Keys()), put there by whoever holds the PC.
#pragma once

#include <cstdint>

#include "pc/screen.h"

namespace orbilux {

class PcHost {
 public:
  virtual ~PcHost() = default;

  // Monotonic time in nanoseconds, from any origin.
  virtual int64_t NowNanos() = 0;
  // Sleeps until NowNanos() >= deadline (never spins). Keys that arrive
  // meanwhile go into the buffer.
  virtual void SleepUntil(int64_t deadline) = 0;
  // Puts keys that have arrived into the buffer, without waiting.
  virtual void PollKeys() = 0;
  // Blocks until the buffer holds a key. Returns false if the user ended the
  // program meanwhile (window closed, signal).
  virtual bool WaitForKey() = 0;
  // Shows what the screen shows now. Called at each page flip (in the frame
  // loop, once a frame, right after the retrace the frame before waited for),
  // at the first retrace after a mode switch, when the PC starts waiting for a
  // key with none queued, and at program end.
  virtual void Present(const ScreenMemory& screen) = 0;
  // True once the user asked the program to end (window closed, signal).
  virtual bool StopRequested() const { return false; }
};

}  // namespace orbilux
