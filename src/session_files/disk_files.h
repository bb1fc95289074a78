// A session's files on this machine: the key source read with
// LoadKeySource; the trace, the screenshot, the keys the demo read and, on a
// virtual clock, the recording, all opened before the run, so that a bad name
// fails at once, stopped at their first failed write, and put in place only
// together, once all are complete; on a live clock the recording and the
// capture keys' pictures are written beside the run by the capture worker.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "keys/output_file.h"
#include "outputs/trace_writer.h"
#include "picture/picture_fit.h"
#include "run/options.h"
#include "session/session_files.h"

namespace orbilux {

class CaptureControl;
class CaptureWorker;
class GifRecorder;

class DiskFiles final : public SessionFiles {
 public:
  explicit DiskFiles(const Options& options);
  ~DiskFiles() override;
  DiskFiles(const DiskFiles&) = delete;
  DiskFiles& operator=(const DiskFiles&) = delete;

  Status LoadKeys(std::vector<KeyEvent>& events) override;
  Status Open(bool virtualClock) override;
  void EnableCaptureKeys(std::string folder, std::FILE* messages) override;

  bool KeepsKeys() const override { return keyScript_.IsOpen(); }
  void RunStarted(const Picture& picture, int64_t now) override;
  [[nodiscard]] bool Frame(const DemoState& program) override;
  void Present(const Picture& picture, int64_t nanos) override;
  void Command(HostCommand command, const Picture& picture, int64_t now) override;
  bool NoticeChanged(int64_t now, std::string& notice) override;

  bool ToStandardOutput() const override;
  Status EndCaptures(const Picture& picture, int64_t now) override;
  Status Complete(const Picture& picture, const KeyRecorder* keys, double refreshHz,
                  int64_t nanos) override;
  Status Commit() override;

  uint64_t EncodedFrames() const override;
  uint64_t MergedFrames() const override;

 private:
  // The scale of the screenshot and of a GIF (--capture-scale).
  int PictureScale() const;

  const Options& options_;
  PictureAspect aspect_;
  TraceWriter trace_;
  OutputFile screenshot_;
  OutputFile keyScript_;
  std::unique_ptr<GifRecorder> recorder_;    // a virtual clock's recording
  std::unique_ptr<CaptureWorker> captures_;  // a live clock's
  std::unique_ptr<CaptureControl> captureKeys_;
};

}  // namespace orbilux
