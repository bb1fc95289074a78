// What a session reads and writes on the machine: the key source --keys
// names, the outputs the options name, and the captures the host's keys ask
// for. A session without it (the web page) reads its keys as given text and
// writes nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/error.h"
#include "keys/key_script.h"
#include "picture/picture.h"
#include "session/host.h"
#include "state/demo_state.h"

namespace orbilux {

class KeyRecorder;

class SessionFiles {
 public:
  virtual ~SessionFiles() = default;

  // The key source --keys names (a file, standard input or a link).
  virtual Status LoadKeys(std::vector<KeyEvent>& events) = 0;
  // Opens every output, so that a bad name fails at once. `virtualClock`:
  // the recording is encoded in the run; otherwise beside it.
  virtual Status Open(bool virtualClock) = 0;
  // The capture keys save into `folder`; their notices go to `messages`.
  virtual void EnableCaptureKeys(std::string folder, std::FILE* messages) = 0;

  // True when the keys the demo read are to be written.
  virtual bool KeepsKeys() const = 0;
  // The first run starts with `picture` at `now`.
  virtual void RunStarted(const Picture& picture, int64_t now) = 0;
  // A frame ended. False once an output cannot be written: the run stops.
  [[nodiscard]] virtual bool Frame(const DemoState& program) = 0;
  // What the screen shows from clock time `nanos`; kept as a copy where it
  // is kept. Allocates nothing.
  virtual void Present(const Picture& picture, int64_t nanos) = 0;
  virtual void Command(HostCommand command, const Picture& picture, int64_t now) = 0;
  // The line the host shows about the captures, when it changed since the
  // last call. Allocates nothing when nothing happened.
  virtual bool NoticeChanged(int64_t now, std::string& notice) = 0;

  // True when an output goes to standard output.
  virtual bool ToStandardOutput() const = 0;
  // Ends the recordings at `now`, `picture` shown last; says why one could
  // not be written.
  virtual Status EndCaptures(const Picture& picture, int64_t now) = 0;
  // Completes every output (nothing is in place yet): the screenshot shows
  // `picture`, the key script holds `keys` (null: none were kept).
  virtual Status Complete(const Picture& picture, const KeyRecorder* keys, double refreshHz,
                          int64_t nanos) = 0;
  // Puts every completed output in place, all of them or none.
  virtual Status Commit() = 0;

  // Of a live recording: frames encoded, frames merged into the one before.
  virtual uint64_t EncodedFrames() const = 0;
  virtual uint64_t MergedFrames() const = 0;
};

}  // namespace orbilux
