// The page's captures, made of pages of colour indices as RenderShown gives
// them: a picture, saved as the native screenshot is (a palette PNG at 4:3,
// as the page shows it), and a recording, made as the native recordings are
// (GifRecorder), its bytes handed on as they are made. They run in the
// captures' own program (capture_module.cpp), which the page loads when a
// capture is first asked for.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "common/error.h"
#include "outputs/gif_recorder.h"
#include "pc/screen.h"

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

  explicit PageCaptures(CaptureOutput& output, size_t longestRecording = kLongestRecording);
  ~PageCaptures();
  PageCaptures(const PageCaptures&) = delete;
  PageCaptures& operator=(const PageCaptures&) = delete;

  // The page the next call reads; it may be another one after each Present.
  Page& Incoming() { return *incoming_; }

  // The incoming page as a picture, to the output.
  void SavePicture();
  // Starts a recording with the incoming page, shown from clock time
  // `nanos`. On a virtual clock it keeps every retrace down to the shortest
  // delay, as headless recordings do; on a live one it takes the live
  // recordings' rate.
  void StartRecording(int64_t nanos, bool virtualClock);
  // The incoming page is shown from `nanos`. False once the recording has
  // ended (it reached the longest, or could not be made). Allocates nothing.
  bool Present(int64_t nanos);
  // Ends the recording at clock time `nanos`, the page shown last held
  // until then.
  void StopRecording(int64_t nanos);
  bool Recording() const { return recorder_ != nullptr; }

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

  void EndRecording(int64_t nanos, const std::string& notice);

  CaptureOutput& output_;
  size_t longestRecording_;
  std::unique_ptr<Page> incoming_;
  std::unique_ptr<GifRecorder> recorder_;
  PartSink sink_;
};

}  // namespace orbilux
