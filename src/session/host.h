// What a host gives the session: a clock, a place to show the picture, and
// input delivered to a key sink it is handed once. Everything else a run
// does (key sources, outputs, the farewell, the exit status) is the
// session's, the same on every host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "common/error.h"
#include "picture/picture.h"
#include "state/pc_services.h"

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
  // False when the key was dropped.
  virtual bool Key(KeyText key) = 0;
  virtual void Command(HostCommand command) = 0;
};

// What a host hears of each frame that ended (frame 0: the start prompt was
// answered).
struct FrameNews {
  int64_t frame = 0;
  size_t queuedKeys = 0;        // keys waiting in the type-ahead buffer
  uint64_t missedRetraces = 0;  // of this run so far
};

// What a host does with the run beyond its clock, picture and input: each
// has a default, so a host says only what it does differently.
class HostObserver {
 public:
  virtual ~HostObserver() = default;

  // True once the user asked the program to end (window closed, signal).
  virtual bool StopRequested() const { return false; }
  // The signal that asked it (SIGINT, SIGTERM, SIGHUP; Ctrl-C counts as
  // SIGINT however it came), or 0.
  virtual int StopSignal() const { return 0; }
  // True when the host has lost what it showed (a resize, an expose) and
  // wants the picture presented again.
  virtual bool RedrawWanted() const { return false; }
  // A line about the captures the host's keys started, shown until the next
  // one (an empty text clears it): the window puts it in its title.
  virtual void ShowNotice(std::string_view /*notice*/) {}

  // A new run's PC is about to start (`run` counts from 1).
  virtual void RunStarting(int /*run*/) {}
  virtual void FrameEnded(const FrameNews& /*news*/) {}
  // True once the host cannot go on (the display failed); the run stops
  // where it is and the host says why.
  virtual bool Failed() const { return false; }
  // Leaves the text screen of a run that quit (`farewell`, text mode) in
  // the user's shell, after the host has left its own screen. Every host
  // says how, so that one that writes none (the page) links no writing.
  virtual Status WriteFarewell(const Picture& farewell, std::FILE* stream) = 0;
  // The plain farewell: the text on `stream`.
  static Status WriteFarewellText(const Picture& farewell, std::FILE* stream);
  // What the plain farewell writes: the text as UTF-8.
  static Status WriteText(std::string_view text, std::FILE* stream);
};

// What every host gives the session. The kind of its clock is its row's
// (host_rows.h), given to the session once (Session::Open).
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
  // What else it does with the run; null: the defaults of HostObserver.
  virtual HostObserver* Observer() { return nullptr; }
};

}  // namespace orbilux
