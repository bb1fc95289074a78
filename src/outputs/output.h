// One output of a run, in one format, as the session drives every output:
// opened before the run, so that a bad name fails at once; told of each frame
// and each picture shown; completed once the run has ended; put in place
// together with the run's other outputs. The formats are the rows of
// output_rows.h.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "common/error.h"
#include "keys/output_file.h"
#include "outputs/recording_format.h"
#include "picture/look.h"
#include "picture/picture.h"
#include "picture/picture_fit.h"
#include "state/demo_state.h"

namespace orbilux {

class CaptureWorker;
class KeyRecorder;

// What every output of a run is opened with.
struct OutputSetup {
  PictureAspect aspect = PictureAspect::FourByThree;
  int scale = 1;       // a picture's pixels are scale x scale blocks (--capture-scale)
  int givenScale = 0;  // --capture-scale as given; 0: each format's own (CaptureScaleOf)
  int videoRate = 0;   // a video's frames a second (--video-rate); 0: the run's own
  // The format of a recording to standard output or a device (--capture-format).
  RecordingFormat streamFormat = RecordingFormat::Gif;
  // On a virtual clock an output is written in the run; on a live one what
  // takes long (encoding a recording) is done beside it by `captures`.
  bool virtualClock = true;
  CaptureWorker* captures = nullptr;
  // The screenshot's look, and its scale (2 for the CRT look unless one is
  // given).
  Look look = Look::Sharp;
  Monitor monitor = Monitor::Crisp;
  int screenshotScale = 1;
};

// How the run ended, for what is written at its end.
struct RunOutcome {
  const Picture& shown;     // the picture shown last
  const KeyRecorder* keys;  // the keys the demo read; null: none were kept
  double refreshHz;
  int64_t nanos;  // the clock at the end
};

class Output {
 public:
  explicit Output(std::string path) : path_(std::move(path)) {}
  virtual ~Output() = default;  // an output never committed is discarded
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Prepares the file (nothing is in place until Commit). A Failure says why
  // it cannot be written.
  virtual Status Open(const OutputSetup& setup) = 0;
  // True when it writes the keys the demo read (RunOutcome::keys).
  virtual bool WantsKeys() const { return false; }
  // The first run starts with `picture` at clock time `now`.
  virtual void RunStarted(const Picture& /*picture*/, int64_t /*now*/, double /*refreshHz*/) {}
  // A frame ended. False once the output cannot be written: the run stops.
  // Allocates nothing.
  [[nodiscard]] virtual bool Frame(const DemoState& /*program*/) { return true; }
  // What the screen shows from clock time `nanos`. Allocates nothing.
  virtual void Present(const Picture& /*picture*/, int64_t /*nanos*/) {}
  // True once a write has failed.
  virtual bool Failed() const { return false; }
  // Ends what is written beside the run, at `now` with `picture` shown;
  // `keep` false: another output failed, so this one is left out too.
  virtual void Stop(const Picture& /*picture*/, int64_t /*now*/, bool /*keep*/) {}
  // Completes the file. A Failure says why it is incomplete.
  virtual Status Complete(const RunOutcome& run) = 0;
  // Puts the completed file in place of the one named.
  virtual Status Commit() = 0;

  // True when it writes to standard output.
  bool ToStandardOutput() const { return NamesStandardOutput(path_); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace orbilux
