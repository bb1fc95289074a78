// A session's files on this machine: every output the options name, one per
// row of the table of outputs, all opened before the run, so that a bad name
// fails at once, stopped at their first failed write, and put in place only
// together, once all are complete; on a live clock the recording and the
// capture keys' pictures are written beside the run by the capture worker.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "outputs/output.h"
#include "outputs/png_writer.h"
#include "outputs/recording.h"
#include "picture/picture_fit.h"
#include "run/options.h"
#include "session/capture_keys.h"
#include "session/session_files.h"

namespace orbilux {

class CaptureWorker;

class DiskFiles final : public SessionFiles {
 public:
  explicit DiskFiles(const Options& options);
  ~DiskFiles() override;
  DiskFiles(const DiskFiles&) = delete;
  DiskFiles& operator=(const DiskFiles&) = delete;

  Status Check() override;
  Status Open(bool virtualClock) override;
  // The capture keys of a live run, saving into `folder` (empty: none is
  // known, and they say so), their notices on `messages`; null on a
  // virtual clock. After Open.
  std::unique_ptr<CaptureKeys> CaptureKeysInto(std::string folder, std::FILE* messages);

  bool KeepsKeys() const override;
  void RunStarted(const Picture& picture, int64_t now, double refreshHz) override;
  [[nodiscard]] bool Frame(const DemoState& program) override;
  void Present(const Picture& picture, int64_t nanos) override;

  bool ToStandardOutput() const override;
  Status EndCaptures(const Picture& picture, int64_t now) override;
  Status Complete(const RunOutcome& run) override;
  Status Commit() override;

  uint64_t EncodedFrames() const override;
  uint64_t MergedFrames() const override;

 private:
  // The scale of a GIF, and of the sharp screenshot (--capture-scale).
  int PictureScale() const;
  // Screenshots: at the aspect and scale, sharp or with the look asked for,
  // which needs a scale of 2 or more (2 unless one is given).
  ScreenshotShape Shots() const;
  // What Shift+F12 records (--capture-format).
  RecordingShape KeyRecording() const;

  const Options& options_;
  PictureAspect aspect_;
  std::vector<std::unique_ptr<Output>> outputs_;  // in the order of their rows
  std::unique_ptr<CaptureWorker> captures_;       // a live clock's
};

}  // namespace orbilux
