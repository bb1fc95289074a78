#include "outputs/recording_output.h"

#include <utility>

#include "outputs/capture_worker.h"
#include "outputs/gif_recorder.h"

namespace orbilux {

namespace {

class RecordingFile final : public Output {
 public:
  using Output::Output;

  Status Open(const OutputSetup& setup) override {
    if (!setup.virtualClock) {
      worker_ = setup.captures;
      return {};
    }
    recorder_ = std::make_unique<GifRecorder>(setup.aspect, GifTimeline::kMinDelay, setup.scale);
    return recorder_->Open(Path());
  }
  void RunStarted(const Picture& picture, int64_t now) override {
    if (worker_ != nullptr) worker_->StartRecording(Path(), picture, now);
  }
  bool Frame(const DemoState&) override { return !Failed(); }
  void Present(const Picture& picture, int64_t nanos) override {
    if (recorder_) recorder_->Present(picture, nanos);
  }
  bool Failed() const override { return recorder_ && recorder_->Failed(); }
  void Stop(const Picture& picture, int64_t now, bool keep) override {
    if (worker_ != nullptr) worker_->StopRecording(picture, now, keep);
  }
  Status Complete(const RunOutcome& run) override {
    return recorder_ ? recorder_->Finish(run.nanos) : Status{};
  }
  Status Commit() override { return recorder_ ? recorder_->Commit() : Status{}; }

 private:
  std::unique_ptr<GifRecorder> recorder_;  // a virtual clock's
  CaptureWorker* worker_ = nullptr;        // a live clock's
};

}  // namespace

std::unique_ptr<Output> RecordingOutput(std::string path) {
  return std::make_unique<RecordingFile>(std::move(path));
}

}  // namespace orbilux
