// A recording of what a run shows, in one of its formats (RecordingFormat):
// opened before the run, given every picture as it is shown, finished at the
// run's end and put in place with the run's other outputs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/error.h"
#include "keys/output_file.h"
#include "outputs/recording_format.h"
#include "pc/screen.h"
#include "picture/look.h"
#include "picture/picture.h"
#include "picture/picture_fit.h"

namespace orbilux {

class Recording {
 public:
  virtual ~Recording() = default;

  // Opens the output (see OutputFile) and writes what comes first.
  virtual Status Open(const std::string& path, OtherFiles others = OtherFiles::WriteInPlace) = 0;
  // The run's retrace rate (ToMicroHertz), known once it starts, before its
  // first picture; a video's frames are its retraces. A GIF keeps the clock's
  // hundredths instead.
  virtual void SetRetraceRate(uint64_t) {}
  // What `picture` shows at clock time `nanos`, without its cursor.
  // Allocates nothing.
  virtual void Present(const Picture& picture, int64_t nanos) = 0;
  // The pixels of a picture already copied (Picture::CopyPixels); the
  // recording takes them and gives back a page of its own, to be written
  // over. Allocates nothing.
  virtual void PresentPage(std::unique_ptr<Page>& shown, int64_t nanos) = 0;
  virtual bool ToStandardOutput() const = 0;
  // True once a write has failed: the run should stop.
  virtual bool Failed() const = 0;
  // Ends the recording at `nanos` and closes the file; fails with why the
  // file is incomplete.
  virtual Status Finish(int64_t nanos) = 0;
  // Puts the finished file in place of the one named.
  virtual Status Commit() = 0;
  // Puts it in place under the first free name of `nameFor` (see
  // OutputFile::CommitAsNew); gives the name taken.
  virtual Result<std::string> CommitAsNew(
      const std::function<std::string(int attempt)>& nameFor) = 0;
};

// What a recording is made as.
struct RecordingShape {
  RecordingFormat format = RecordingFormat::Gif;
  PictureAspect aspect = PictureAspect::FourByThree;
  int scale = 1;      // see CaptureSize
  int videoRate = 0;  // a video's frames a second; 0: the run's own
  bool live = false;  // a GIF of a live run takes fewer pictures
  // A video's look: with the CRT look each frame is the look's screenshot
  // (EncodeCrtPng) where the size holds it, else sharp. A GIF keeps the 16
  // colours.
  Look look = Look::Sharp;
  Monitor monitor = Monitor::Crisp;
};

std::unique_ptr<Recording> MakeRecording(const RecordingShape& shape);

}  // namespace orbilux
