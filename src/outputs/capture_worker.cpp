/*
 * Passes capture jobs from the frame loop to an encoding thread through a ring of slots. The frame
 * loop claims the slot at tail_, fills it without the lock and publishes it by raising count_; the
 * worker handles the slot at head_ and lowers count_ only afterwards, so a slot has one user at a
 * time. The requests must come from a single thread, as tail_ and recording_ are not locked.
 * Outcomes return as notices, which the caller collects with TakeNotice.
 */
#include "outputs/capture_worker.h"

#include <cstring>
#include <utility>

#include "keys/output_file.h"
#include "outputs/capture_names.h"
#include "outputs/png_writer.h"

namespace orbilux {

namespace {

// Gives where the screenshot went, or fails with "cannot write the
// screenshot PATH: why".
Result<std::string> SaveScreenshot(const std::string& path, const Page& page,
                                   const ScreenshotShape& shape, bool asNew) {
  OutputFile out;
  // A capture's own name is a regular file or none.
  const OtherFiles others = asNew ? OtherFiles::Refuse : OtherFiles::WriteInPlace;
  if (Status opened = out.Open(path, "the screenshot", others); !opened) {
    return tl::unexpected(opened.error());
  }
  if (Status written = WriteScreenshotPng(out, page, shape); !written) {
    return tl::unexpected(written.error());
  }
  if (asNew) {
    // The path given back can differ from `path`: with "x.png" taken, a later attempt offers
    // "x-2.png".
    return out.CommitAsNew([&path](int attempt) { return CaptureNameAttempt(path, attempt); });
  }
  if (Status committed = out.Commit(); !committed) return tl::unexpected(committed.error());
  return path;
}

}  // namespace

CaptureWorker::CaptureWorker(const ScreenshotShape& shots)
    : shots_(shots), slots_(kSlots), thread_([this] { Run(); }) {}

CaptureWorker::~CaptureWorker() {
  {
    std::lock_guard lock(mutex_);
    // Jobs already published are still done: Run leaves its loop only once count_ is 0.
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

// The slot stays the caller's after the lock is released, since the worker reads only slots
// counted in count_. Nothing is reserved, though: a second claim before Publish gives the same
// slot.
CaptureWorker::Job* CaptureWorker::ClaimSlot(size_t limit, bool wait) {
  std::unique_lock lock(mutex_);
  if (wait) changed_.wait(lock, [&] { return count_ < limit; });
  if (count_ >= limit) return nullptr;
  return &slots_[tail_];
}

void CaptureWorker::Deepen() {
  std::unique_lock lock(mutex_);
  // Resizing moves the jobs, and the worker holds a pointer to one for as long as count_ is above
  // 0.
  changed_.wait(lock, [&] { return count_ == 0; });
  slots_.resize(kVideoSlots);
  head_ = tail_ = 0;
}

void CaptureWorker::Publish() {
  {
    std::lock_guard lock(mutex_);
    // Raised only once the job is filled; the mutex makes its contents visible to the worker.
    ++count_;
  }
  tail_ = (tail_ + 1) % slots_.size();
  // Both sides wait on this one condition variable for different things, so all are woken.
  changed_.notify_all();
}

void CaptureWorker::StartRecording(const std::string& path, const RecordingShape& shape,
                                   const Picture& picture, int64_t nanos, bool asNew) {
  if (recording_ || path.size() >= kLongestPath) return;
  // Must come before the claim, as growing the ring would leave `job` dangling. The ring never
  // shrinks, so later videos skip this.
  if (shape.format != RecordingFormat::Gif && slots_.size() < kVideoSlots) Deepen();
  Job& job = *ClaimSlot(slots_.size(), true);
  job.kind = JobKind::Start;
  job.asNew = asNew;
  job.shape = shape;
  job.retraceMicroHz = retraceMicroHz_;
  SetPath(job, path);
  job.hasPage = true;
  job.pageNanos = nanos;
  picture.WithoutCursor().CopyPixels(*job.page);
  Publish();
  // Set on request, before the worker has opened the file. If opening fails, Handle ignores the
  // frames and the stop that follow, as recorder_ is null.
  recording_ = true;
  lastMerged_ = false;
}

void CaptureWorker::Frame(const Picture& picture, int64_t nanos) {
  if (!recording_) return;
  // With 8 slots a frame is taken only while count_ is below 7, which leaves the last slot for
  // other jobs.
  Job* job = ClaimSlot(slots_.size() - 1, false);
  if (job == nullptr) {
    std::lock_guard lock(mutex_);
    ++merged_;
    lastMerged_ = true;
    lastMergedNanos_ = nanos;
    return;
  }
  job->kind = JobKind::Frame;
  job->hasPage = true;
  job->pageNanos = nanos;
  picture.WithoutCursor().CopyPixels(*job->page);
  Publish();
  lastMerged_ = false;
}

void CaptureWorker::StopRecording(const Picture& picture, int64_t nanos, bool keep) {
  if (!recording_) return;
  Job& job = *ClaimSlot(slots_.size(), true);
  job.kind = JobKind::Stop;
  job.keep = keep;
  // A merged last frame would otherwise never be shown.
  job.hasPage = lastMerged_;
  // The time of the latest merged frame, not of the stop: with frames merged at 100 and 114 and a
  // stop at 128, the page is shown from 114 to 128.
  job.pageNanos = lastMergedNanos_;
  job.endNanos = nanos;
  if (job.hasPage) picture.WithoutCursor().CopyPixels(*job.page);
  Publish();
  recording_ = false;
}

void CaptureWorker::Screenshot(const std::string& path, const Picture& picture, bool asNew) {
  if (path.size() >= kLongestPath) {
    Notify(true, "cannot write the screenshot: the path is too long");
    return;
  }
  Job& job = *ClaimSlot(slots_.size(), true);
  job.kind = JobKind::Screenshot;
  job.asNew = asNew;
  SetPath(job, path);
  job.hasPage = true;
  picture.WithoutCursor().CopyPixels(*job.page);
  Publish();
}

void CaptureWorker::Drain() {
  std::unique_lock lock(mutex_);
  // count_ includes the job in hand, so at 0 its notice is queued too. A recording not yet stopped
  // stays open.
  changed_.wait(lock, [&] { return count_ == 0; });
}

bool CaptureWorker::TakeNotice(CaptureNotice& notice) {
  std::lock_guard lock(mutex_);
  if (notices_.empty()) return false;
  notice = std::move(notices_.front());
  notices_.pop_front();
  return true;
}

uint64_t CaptureWorker::MergedFrames() const {
  std::lock_guard lock(mutex_);
  return merged_;
}

uint64_t CaptureWorker::EncodedFrames() const {
  std::lock_guard lock(mutex_);
  // Counts Frame jobs alone; the pages that come with a start or a stop are not in it.
  return encoded_;
}

void CaptureWorker::Notify(bool failed, std::string text) {
  // Called from both threads. The caller must not hold mutex_, which cannot be locked twice.
  std::lock_guard lock(mutex_);
  notices_.push_back(CaptureNotice{failed, std::move(text)});
}

void CaptureWorker::Run() {
  for (;;) {
    Job* job = nullptr;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return count_ > 0 || quit_; });
      if (count_ == 0) break;  // quit, with nothing left to do
      job = &slots_[head_];
    }
    // Runs without the lock, so the frame loop can go on publishing during a slow encode.
    Handle(*job);
    {
      std::lock_guard lock(mutex_);
      head_ = (head_ + 1) % slots_.size();
      --count_;
    }
    changed_.notify_all();
  }
  // A recording nobody stopped ends with its last frame.
  if (recorder_) EndRecording(lastFrameNanos_);
}

void CaptureWorker::EndRecording(int64_t nanos) {
  // Starts as the requested path and is replaced by an error or by the name CommitAsNew settled
  // on. Needs a non-null recorder_, and leaves it null whatever the outcome.
  Result<std::string> saved = recordingPath_;
  if (Status finished = recorder_->Finish(nanos); !finished) {
    saved = tl::unexpected(finished.error());
  } else if (recordingAsNew_) {
    saved = recorder_->CommitAsNew(
        [this](int attempt) { return CaptureNameAttempt(recordingPath_, attempt); });
  } else if (Status committed = recorder_->Commit(); !committed) {
    saved = tl::unexpected(committed.error());
  }
  recorder_.reset();
  Notify(!saved, saved ? "recording saved to " + *saved : saved.error().message);
}

void CaptureWorker::SetPath(Job& job, const std::string& path) {
  job.pathLength = path.size();
  // Copies the terminator as well, so the longest path that fits has kLongestPath - 1 characters.
  std::memcpy(job.path.data(), path.c_str(), path.size() + 1);
}

void CaptureWorker::Handle(Job& job) {
  const char* path = job.path.data();
  switch (job.kind) {
    case JobKind::Start: {
      recorder_ = MakeRecording(job.shape);
      recorder_->SetRetraceRate(job.retraceMicroHz);
      recordingPath_.assign(path, job.pathLength);
      recordingAsNew_ = job.asNew;
      const OtherFiles others = job.asNew ? OtherFiles::Refuse : OtherFiles::WriteInPlace;
      if (const Status opened = recorder_->Open(recordingPath_, others); !opened) {
        recorder_.reset();
        Notify(true, opened.error().message);
        return;
      }
      recorder_->PresentPage(job.page, job.pageNanos);
      // Kept for a worker that quits with no stop received: Run then ends the recording at this
      // time.
      lastFrameNanos_ = job.pageNanos;
      Notify(false, "recording to " + recordingPath_);
      return;
    }
    case JobKind::Frame:
      if (!recorder_) return;
      recorder_->PresentPage(job.page, job.pageNanos);
      lastFrameNanos_ = job.pageNanos;
      {
        std::lock_guard lock(mutex_);
        ++encoded_;
      }
      return;
    case JobKind::Stop: {
      if (!recorder_) return;
      if (!job.keep) {
        recorder_.reset();  // its temporary file goes with it
        return;
      }
      if (job.hasPage) recorder_->PresentPage(job.page, job.pageNanos);
      EndRecording(job.endNanos);
      return;
    }
    // Leaves recorder_ alone, so a screenshot can be taken in the middle of a recording.
    case JobKind::Screenshot: {
      const Result<std::string> saved =
          SaveScreenshot(std::string(path, job.pathLength), *job.page, shots_, job.asNew);
      Notify(!saved, saved ? "screenshot saved to " + *saved : saved.error().message);
      return;
    }
  }
}

}  // namespace orbilux
