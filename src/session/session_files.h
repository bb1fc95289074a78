// What a session writes as it runs: the outputs the options name, fed with
// every frame and every picture shown, completed once the run has ended and
// put in place together. A session without it writes nothing; the page
// gives its own, which keeps the pictures for its captures.
#pragma once

#include <cstdint>

#include "common/error.h"
#include "outputs/output.h"
#include "picture/picture.h"
#include "state/demo_state.h"

namespace orbilux {

class SessionFiles {
 public:
  virtual ~SessionFiles() = default;

  // Refuses, before anything is read, what can never be written (one file
  // named for two purposes).
  virtual Status Check() { return {}; }
  // Opens every output, so that a bad name fails at once. `virtualClock`:
  // the outputs are written in the run; otherwise a recording beside it.
  virtual Status Open(bool /*virtualClock*/) { return {}; }

  // True when the keys the demo read are to be written.
  virtual bool KeepsKeys() const { return false; }
  // The first run starts with `picture` at `now`, at `refreshHz` retraces
  // a second.
  virtual void RunStarted(const Picture& /*picture*/, int64_t /*now*/, double /*refreshHz*/) {}
  // A frame ended. False once an output cannot be written: the run stops.
  [[nodiscard]] virtual bool Frame(const DemoState& /*program*/) { return true; }
  // What the screen shows from clock time `nanos`; kept as a copy where it
  // is kept. Allocates nothing.
  virtual void Present(const Picture& /*picture*/, int64_t /*nanos*/) {}

  // True when an output goes to standard output: the farewell goes to
  // standard error instead.
  virtual bool ToStandardOutput() const { return false; }
  // Ends the recordings at `now`, `picture` shown last; says why one could
  // not be written.
  virtual Status EndCaptures(const Picture& /*picture*/, int64_t /*now*/) { return {}; }
  // Completes every output (nothing is in place yet).
  virtual Status Complete(const RunOutcome& /*run*/) { return {}; }
  // Puts every completed output in place, all of them or none.
  virtual Status Commit() { return {}; }

  // Of a live recording: frames encoded, frames merged into the one before.
  virtual uint64_t EncodedFrames() const { return 0; }
  virtual uint64_t MergedFrames() const { return 0; }
};

}  // namespace orbilux
