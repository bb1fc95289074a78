// What a host gives the session: a clock, a place to show the picture, and
// input delivered to a key sink it is handed once. Everything else a run
// does (key sources, outputs, the farewell, the exit status) is the
// session's, the same on every host.
#pragma once

#include <cstdint>
#include <string_view>

#include "picture/picture.h"
#include "platform/pc_services.h"

namespace orbilux {

// What a host's own keys ask of the session, beside the PC's keys.
enum class HostCommand {
  Screenshot,       // a picture of what is shown now, into the capture folder
  ToggleRecording,  // start or stop a recording into the capture folder
};

// Where a host's input goes: keyboard, touch, gamepad and scripts all end as
// PC keys here. A key that finds the type-ahead buffer full is dropped, as
// the BIOS dropped it.
class KeySink {
 public:
  virtual ~KeySink() = default;
  virtual void Key(KeyText key) = 0;
  virtual void Command(HostCommand command) = 0;
};

class Host {
 public:
  virtual ~Host() = default;

  // Given once, before anything else is asked; lives as long as the host.
  virtual void SetKeySink(KeySink& sink) = 0;
  // Monotonic time in nanoseconds, from any origin.
  virtual int64_t Now() = 0;
  // Takes the input that has arrived (into the sink), then waits until
  // Now() >= deadline, or less: when input arrived, a redraw is wanted or the
  // user asked to stop. Never spins. A deadline already past only takes input.
  virtual void SleepUntil(int64_t deadline) = 0;
  // Shows the picture; see Picture for how long it may be looked at.
  virtual void Present(const Picture& picture) = 0;
  // True once the user asked the program to end (window closed, signal).
  virtual bool StopRequested() const = 0;
  // True when the host has lost what it showed (a resize, an expose) and
  // wants the picture presented again.
  virtual bool RedrawWanted() const { return false; }
  // A time that stands still unless waited for: nobody is in front of the
  // host, and a run on it repeats exactly.
  virtual bool VirtualClock() const { return false; }
  // A line about the captures the host's keys started, shown until the next
  // one (an empty text clears it): the window puts it in its title.
  virtual void ShowNotice(std::string_view /*notice*/) {}
};

}  // namespace orbilux
