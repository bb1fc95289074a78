/*
 * Records a run in one of two ways, chosen in Open by the clock. On a virtual clock `recorder_` is
 * opened at once, fed by Present and ended by Complete and Commit. On a live clock `worker_` does
 * the work between RunStarted and Stop, and the other calls find no recorder and do nothing. At
 * most one of the two is ever set, so each method tests the one it uses.
 */
#include "outputs/recording_output.h"

#include <optional>
#include <utility>

#include "outputs/capture_worker.h"
#include "outputs/recording.h"
#include "pc/emulated_pc.h"

namespace orbilux {

namespace {

class RecordingFile final : public Output {
 public:
  // `format`: the row's; none: the name's ending's, else --capture-format's.
  RecordingFile(std::string path, std::optional<RecordingFormat> format)
      : Output(std::move(path)), format_(format) {}

  Status Open(const OutputSetup& setup) override {
    // The GIF row passes no format, since it also takes names without a known ending: "-" then
    // gets `streamFormat`.
    const RecordingFormat format = format_.value_or(RecordingFormatFor(Path(), setup.streamFormat));
    shape_ = RecordingShape{.format = format,
                            .aspect = setup.aspect,
                            .scale = CaptureScaleOf(format, setup.givenScale),
                            .videoRate = setup.videoRate,
                            .live = !setup.virtualClock};
    // A GIF leaves the look and monitor at their defaults. For a video the scale is worked out
    // again, as the CRT look raises the default.
    if (format != RecordingFormat::Gif && setup.look == Look::Crt) {
      shape_.look = setup.look;
      shape_.monitor = setup.monitor;
      shape_.scale = VideoScaleOf(format, setup.givenScale, setup.look);
    }
    if (!setup.virtualClock) {
      worker_ = setup.captures;
      // No file is opened yet; the path goes to the worker in RunStarted.
      return {};
    }
    recorder_ = MakeRecording(shape_);
    return recorder_->Open(Path());
  }
  void RunStarted(const Picture& picture, int64_t now, double refreshHz) override {
    // The rate must be set before the first picture, and so before StartRecording, which is handed
    // one.
    if (recorder_) recorder_->SetRetraceRate(ToMicroHertz(refreshHz));
    if (worker_ != nullptr) {
      worker_->SetRetraceRate(ToMicroHertz(refreshHz));
      worker_->StartRecording(Path(), shape_, picture, now);
    }
  }
  bool Frame(const DemoState&) override { return !Failed(); }
  void Present(const Picture& picture, int64_t nanos) override {
    if (recorder_) recorder_->Present(picture, nanos);
  }
  // Stays false on a live clock, where there is no recorder, so Frame lets the run go on.
  bool Failed() const override { return recorder_ && recorder_->Failed(); }
  void Stop(const Picture& picture, int64_t now, bool keep) override {
    if (worker_ != nullptr) worker_->StopRecording(picture, now, keep);
  }
  Status Complete(const RunOutcome& run) override {
    // With no recorder this succeeds at once: the worker's recording was ended in Stop.
    return recorder_ ? recorder_->Finish(run.nanos) : Status{};
  }
  Status Commit() override { return recorder_ ? recorder_->Commit() : Status{}; }

 private:
  std::optional<RecordingFormat> format_;
  RecordingShape shape_;
  std::unique_ptr<Recording> recorder_;  // a virtual clock's
  CaptureWorker* worker_ = nullptr;      // a live clock's
};

}  // namespace

std::unique_ptr<Output> RecordingOutput(std::string path) {
  return std::make_unique<RecordingFile>(std::move(path), std::nullopt);
}

std::unique_ptr<Output> WebMOutput(std::string path) {
  return std::make_unique<RecordingFile>(std::move(path), RecordingFormat::WebM);
}

std::unique_ptr<Output> Mp4Output(std::string path) {
  return std::make_unique<RecordingFile>(std::move(path), RecordingFormat::Mp4);
}

}  // namespace orbilux
