// The recording: an animated, looping GIF of what is shown at every retrace,
// timed by the host's clock in hundredths of a second, at 4:3 (640x480) or
// with square pixels (640x350), enlarged by a whole factor (CaptureSize).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/error.h"
#include "keys/output_file.h"
#include "outputs/lzw_encoder.h"
#include "outputs/recording.h"
#include "pc/screen.h"
#include "picture/change_tracker.h"
#include "picture/picture.h"
#include "picture/picture_fit.h"

struct GifFileType;

namespace orbilux {

// Browsers show a frame of less than 2 hundredths slower than asked, so no
// frame is shorter; a live recording, encoded while the demo runs, takes
// frames of at least 4 (25 a second) to stay light. An image is held from the
// hundredth it was presented at; a later image presented the shortest delay
// or more on emits the held one with the time between them, a sooner one
// replaces it and keeps its start. The delays therefore add up to the time
// from the first image to the end.
class GifTimeline {
 public:
  static constexpr int64_t kMinDelay = 2;
  static constexpr int64_t kLiveMinDelay = 4;

  explicit GifTimeline(int64_t minDelay = kMinDelay) : minDelay_(minDelay) {}

  // An image presented at `hundredth`. Returns the delay with which the held
  // image is to be emitted now, or 0 if the new one replaces it unemitted.
  int64_t Present(int64_t hundredth);
  // The delay of the image held at the end.
  int64_t Finish(int64_t hundredth) const;
  bool Holding() const { return holding_; }

 private:
  int64_t minDelay_;
  bool holding_ = false;
  int64_t start_ = 0;
};

// The clock's hundredth of a second, rounded.
int64_t HundredthOf(int64_t nanos);

// Where a recording goes instead of a file: its bytes in order, as they are
// made.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // A Failure says why the bytes are not kept; the recording then fails.
  virtual Status Write(std::span<const uint8_t> bytes) = 0;
};

class GifRecorder final : public Recording {
 public:
  explicit GifRecorder(PictureAspect aspect = PictureAspect::FourByThree,
                       int64_t minDelay = GifTimeline::kMinDelay, int scale = 1);
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;
  ~GifRecorder() override;

  // Opens the output (see OutputFile) and writes the header.
  Status Open(const std::string& path, OtherFiles others = OtherFiles::WriteInPlace) override;
  // The same, with the bytes going to `sink`, which outlives the recorder.
  Status Open(ByteSink& sink);
  // What `picture` shows at clock time `nanos`, without its cursor.
  // Allocates nothing.
  void Present(const Picture& picture, int64_t nanos) override;
  // The pixels of a picture already copied (Picture::CopyPixels); the
  // recorder takes them and gives back a page of its own, to be written
  // over. Allocates nothing.
  void PresentPage(std::unique_ptr<Page>& shown, int64_t nanos) override;
  bool ToStandardOutput() const override { return output_.ToStandardOutput(); }
  // True once a write has failed: the run should stop.
  bool Failed() const override { return !failure_.empty(); }
  // Emits the held image, ends and closes the file; fails with why the file
  // is incomplete.
  Status Finish(int64_t nanos) override;
  // Puts the finished file in place of the one named.
  Status Commit() override;
  // Puts it in place under the first free name of `nameFor` (see
  // OutputFile::CommitAsNew); gives the name taken.
  Result<std::string> CommitAsNew(const std::function<std::string(int attempt)>& nameFor) override;

 private:
  Status WriteHeader();
  void TakeIncoming(int64_t nanos);
  void Emit(int64_t delay);
  void PutFrame(int left, int top, int width, int height, int delay);
  // Keeps the first reason the file is incomplete and fails with it.
  tl::unexpected<Error> WriteFailure(const char* what);
  // Fails with the first reason the file is incomplete, if there is one.
  Status Outcome() const;

  PictureAspect aspect_;
  int scale_;
  std::vector<uint8_t> wideRow_;  // a frame's row, enlarged
  std::string path_;
  OutputFile output_;
  ByteSink* sink_ = nullptr;  // instead of output_
  GifFileType* gif_ = nullptr;
  std::string failure_;    // the first reason the file is incomplete
  int failureSignal_ = 0;  // its Error::signal (a reader that went away)
  tl::unexpected<Error> FailureError() const;
  GifTimeline timeline_;
  std::unique_ptr<Page> held_, incoming_;
  std::unique_ptr<ChangeTracker> canvas_;  // from what the GIF shows so far
  LzwEncoder lzw_;

  friend int GifRecorderOutput(GifFileType*, const uint8_t*, int);
};

}  // namespace orbilux
