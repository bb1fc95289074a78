// Saves screenshots and GIF recordings of a live run away from the frame loop.
//
// The frame loop hands over copies of the shown picture into a small ring of
// page slots, all allocated when the worker starts (and, for the first video,
// a deeper one: see kVideoSlots); a thread of its own encodes them. A frame that finds the ring
// full is not copied: the frame before it stays on for longer, so the recording stays true to the
// time and the frame loop never waits for the encoder. One slot is kept back from the frames so
// that starting, stopping and screenshots, which the user asks for, seldom wait either.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/error.h"
#include "outputs/png_writer.h"
#include "outputs/recording.h"
#include "pc/screen.h"
#include "picture/picture.h"
#include "picture/picture_fit.h"

namespace orbilux {

class Recording;

// What became of a request, said in one line: where the file went, or why it
// could not be written.
struct CaptureNotice {
  bool failed = false;
  std::string text;
};

class CaptureWorker {
 public:
  static constexpr size_t kSlots = 8;  // at 70 Hz, 114 ms of frames
  // A video's encoder keeps up, but takes longer now and then: to start (its
  // libraries loaded, x264 set up: some 250 ms), and for a key frame. From
  // the first video on, the ring holds 457 ms of frames at 70 Hz.
  static constexpr size_t kVideoSlots = 32;
  static constexpr size_t kLongestPath = 4096;

  // A GIF takes frames of at least GifTimeline::kLiveMinDelay hundredths
  // (25 a second); a video every retrace.
  // Screenshots as `shots` says; a recording as the shape StartRecording is
  // given.
  explicit CaptureWorker(const ScreenshotShape& shots);
  explicit CaptureWorker(PictureAspect aspect, int scale = 1)
      : CaptureWorker(ScreenshotShape{aspect, scale}) {}
  // Ends a recording still running at the time of its last frame, waits for
  // the thread.
  ~CaptureWorker();
  CaptureWorker(const CaptureWorker&) = delete;
  CaptureWorker& operator=(const CaptureWorker&) = delete;

  // Every picture is copied (without its cursor) as it is handed over: none
  // is looked at after the call.

  // The run's retrace rate (ToMicroHertz), for the recordings started from
  // now on.
  void SetRetraceRate(uint64_t microHz) { retraceMicroHz_ = microHz; }
  // Starts recording into `path`, made as `shape` says, with `picture`,
  // shown at `nanos`. Does nothing while a recording runs or when the path
  // is too long. The first video waits for the worker to be done and
  // deepens the ring. `asNew`: a new capture, put in place complete under `path`
  // or the next free name after it, never replacing a file (see
  // CaptureNameAttempt).
  void StartRecording(const std::string& path, const RecordingShape& shape, const Picture& picture,
                      int64_t nanos, bool asNew = false);
  // The picture shown at `nanos` (host clock). While recording, copies it
  // or, with the ring full, lets the frame before last longer. Allocates
  // nothing.
  void Frame(const Picture& picture, int64_t nanos);
  // Ends the recording at `nanos`; `picture` is what is shown then.
  // `keep` false: the run was cut, and the recording is left out, the file
  // as it was.
  void StopRecording(const Picture& picture, int64_t nanos, bool keep = true);
  bool Recording() const { return recording_; }
  // Saves what `picture` shows as a PNG at `path`.
  void Screenshot(const std::string& path, const Picture& picture, bool asNew = false);

  // Blocks until everything asked for so far is written.
  void Drain();
  // The oldest notice not yet taken; false if there is none. Allocates
  // nothing when there is none.
  bool TakeNotice(CaptureNotice& notice);
  // Frames that found the ring full and were merged into the one before.
  uint64_t MergedFrames() const;
  // Frames the encoder took.
  uint64_t EncodedFrames() const;

 private:
  enum class JobKind : uint8_t { Start, Frame, Stop, Screenshot };
  struct Job {
    JobKind kind = JobKind::Frame;
    bool hasPage = false;
    bool asNew = false;           // Start, Screenshot: never replace a file
    bool keep = true;             // Stop: put the recording in place
    int64_t pageNanos = 0;        // when the page was shown
    int64_t endNanos = 0;         // Stop: when the recording ends
    RecordingShape shape;         // Start
    uint64_t retraceMicroHz = 0;  // Start
    size_t pathLength = 0;
    std::array<char, kLongestPath> path{};
    // Handed to the encoder by swapping with one of its own.
    std::unique_ptr<Page> page = std::make_unique<Page>();
  };

  // Makes the ring kVideoSlots deep, once the worker has done all it had.
  void Deepen();
  // Takes the next free slot, waiting if `wait`; nullptr if none is free.
  Job* ClaimSlot(size_t limit, bool wait);
  void Publish();
  void Run();
  void Handle(Job& job);
  // Finishes and puts in place the recording, ending at `nanos`.
  void EndRecording(int64_t nanos);
  // The job's path, for a path shorter than kLongestPath.
  static void SetPath(Job& job, const std::string& path);
  void Notify(bool failed, std::string text);

  const ScreenshotShape shots_;
  // The ring; grown by the frame loop alone, under the mutex, while the
  // worker has nothing.
  std::vector<Job> slots_;
  std::unique_ptr<orbilux::Recording> recorder_;  // worker thread only
  std::string recordingPath_;                     // worker thread only
  bool recordingAsNew_ = false;                   // worker thread only
  int64_t lastFrameNanos_ = 0;                    // worker thread only

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  size_t head_ = 0;   // the oldest published job
  size_t count_ = 0;  // published jobs not yet done (the one in hand included)
  bool quit_ = false;
  uint64_t merged_ = 0;
  uint64_t encoded_ = 0;
  std::deque<CaptureNotice> notices_;

  // Frame loop only.
  size_t tail_ = 0;
  bool recording_ = false;
  bool lastMerged_ = false;
  uint64_t retraceMicroHz_ = 70'000'000;
  int64_t lastMergedNanos_ = 0;

  std::thread thread_;  // last: starts once everything above is ready
};

}  // namespace orbilux
