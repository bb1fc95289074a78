// The files a run's options name: the trace, the screenshot, the keys the
// demo read and, on a virtual clock, the recording. All are opened before
// the run, so that a bad name fails at once; a run stops at its first failed
// write; and they take their places only together, once all are complete.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/error.h"
#include "options.h"
#include "platform/pc/screen.h"
#include "platform/replay/output_file.h"
#include "platform/replay/picture_aspect.h"
#include "platform/replay/trace_writer.h"
#include "state/demo_state.h"

namespace orbilux {

class GifRecorder;
class KeyRecorder;

class SessionOutputs {
 public:
  explicit SessionOutputs(const Options& options);
  ~SessionOutputs();
  SessionOutputs(const SessionOutputs&) = delete;
  SessionOutputs& operator=(const SessionOutputs&) = delete;

  // `recording`: the recording is encoded here, in the run (a virtual
  // clock); otherwise a live recording is the capture worker's.
  Status Open(bool recording);

  bool KeepsKeys() const { return keyScript_.IsOpen(); }
  // The records of a frame that ended. False once an output cannot be
  // written: the run should stop.
  [[nodiscard]] bool Frame(const DemoState& program);
  // What the screen shows at clock time `nanos`. Allocates nothing.
  void Present(const ScreenMemory& screen, int64_t nanos);
  // True when an output goes to standard output.
  bool ToStandardOutput() const;

  // Completes every output: the recording ends at `nanos`, the screenshot
  // shows `screen`, the key script holds `keys` (may be null when none were
  // kept). Nothing is put in place yet.
  Status Complete(const ScreenMemory& screen, const KeyRecorder* keys, double refreshHz,
                  int64_t nanos);
  // Puts every completed output in place of the file it names.
  Status Commit();

 private:
  const Options& options_;
  PictureAspect aspect_;
  TraceWriter trace_;
  OutputFile screenshot_;
  OutputFile keyScript_;
  std::unique_ptr<GifRecorder> recorder_;
};

}  // namespace orbilux
