// The page's captures: the picture shown, saved as the native screenshot is
// (a palette PNG at 4:3, as the page shows it), and a recording of what is
// shown, made as the native recordings are (GifRecorder), its bytes handed
// on as they are made. What is shown last stays to be saved when a run's PC
// is gone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "common/error.h"
#include "platform/pc/screen.h"
#include "platform/replay/gif_recorder.h"

namespace orbilux {

// Where the captures go.
class CaptureOutput {
 public:
  virtual ~CaptureOutput() = default;
  // A picture, as a PNG file's bytes.
  virtual void SavePicture(std::span<const uint8_t> png) = 0;
  virtual void RecordingStarted() = 0;
  // The next bytes of the recording's GIF file.
  virtual void RecordingPart(std::span<const uint8_t> bytes) = 0;
  // The recording is over: its parts make a whole file (`why` empty), or
  // they do not and `why` says why.
  virtual void RecordingEnded(const std::string& why) = 0;
  // A line for the user that is no error.
  virtual void Notice(const std::string& text) = 0;
};

class PageCaptures {
 public:
  // A recording's file is at most this long: at the live pace about a quarter
  // of an hour of turning flight.
  static constexpr size_t kLongestRecording = size_t{64} << 20;

  // `now`: the clock the run's pictures are timed by.
  PageCaptures(CaptureOutput& output, std::function<int64_t()> now,
               size_t longestRecording = kLongestRecording);
  ~PageCaptures();
  PageCaptures(const PageCaptures&) = delete;
  PageCaptures& operator=(const PageCaptures&) = delete;

  // The clock of the runs from now on: on a virtual one a recording keeps
  // every retrace down to the shortest delay, as headless recordings do;
  // on a live one it takes the live recordings' rate.
  void UseClock(bool virtualClock) { virtualClock_ = virtualClock; }
  // What is shown from clock time `nanos`; `screen` stays valid until the
  // next Present or KeepShown. Allocates nothing.
  void Present(const ScreenMemory& screen, int64_t nanos);
  // The run's PC is going: its screen is kept as the picture shown.
  void KeepShown(const ScreenMemory& screen);
  // Present of a copy of `screen`, kept as the picture shown.
  void PresentCopy(const ScreenMemory& screen, int64_t nanos);

  // The picture shown, to the output.
  void SavePicture();
  // Starts a recording at the picture shown now, or stops the one running.
  void ToggleRecording();
  // Starts a recording that begins with the next picture presented (a
  // whole run's, as --record makes it).
  void StartRecordingAtNextPicture();
  // Ends the recording at clock time `nanos`, the picture shown last held
  // until then.
  void StopRecording(int64_t nanos);
  bool Recording() const { return recorder_ != nullptr; }
  // A line for the user about what the page keeps.
  void Notice(const std::string& text) { output_.Notice(text); }

 private:
  // The recording's bytes, to the output in parts; a Failure past the
  // longest recording.
  class PartSink final : public ByteSink {
   public:
    PartSink(CaptureOutput& output, size_t longest) : output_(output), longest_(longest) {}
    void Reset();
    Status Write(std::span<const uint8_t> bytes) override;
    // Hands on what is buffered.
    void Flush();
    size_t Size() const { return size_; }

   private:
    static constexpr size_t kPartBytes = size_t{1} << 16;
    CaptureOutput& output_;
    size_t longest_;
    std::unique_ptr<std::array<uint8_t, kPartBytes>> part_;
    size_t used_ = 0;
    size_t size_ = 0;
  };

  void Start(const ScreenMemory* first, int64_t nanos);
  void EndRecording(int64_t nanos, const std::string& notice);

  CaptureOutput& output_;
  std::function<int64_t()> now_;
  size_t longestRecording_;
  bool virtualClock_ = false;
  const ScreenMemory* shown_ = nullptr;
  std::unique_ptr<ScreenMemory> kept_;
  std::unique_ptr<GifRecorder> recorder_;
  PartSink sink_;
};

}  // namespace orbilux
