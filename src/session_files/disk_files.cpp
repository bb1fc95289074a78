/*
 * Builds the outputs the options ask for and passes each event of the run on to them in table
 * order. On a live clock it also owns a CaptureWorker, which the outputs and the capture keys
 * share; on a virtual clock there is none, and the methods here that use it test for that. Open
 * has to come first, since it creates both. At the end EndCaptures stops the outputs and drains
 * the worker, Complete finishes the outputs, and Commit puts them in place.
 */
#include "session_files/disk_files.h"

#include <algorithm>
#include <utility>

#include "outputs/capture_worker.h"
#include "outputs/output_rows.h"
#include "pc/emulated_pc.h"
#include "picture/crt_look.h"
#include "session_files/capture_control.h"

namespace orbilux {

DiskFiles::DiskFiles(const Options& options)
    : options_(options), aspect_(AspectFor(options.squarePixels)) {}

// Defined here because the header only declares CaptureWorker, and unique_ptr needs the complete
// type to delete it.
DiskFiles::~DiskFiles() = default;

Status DiskFiles::Check() { return RefuseSharedFiles(options_); }

// The first output that cannot be opened says why.
Status DiskFiles::Open(bool virtualClock) {
  // A screenshot too small for the look asked for is sharp, and says so.
  const ScreenshotShape shots = Shots();
  // This check and the one for --record only warn: the run goes on.
  if (!options_.screenshotFile.empty() && shots.look == Look::Crt &&
      !FitCrtPicture(CaptureSize(shots.aspect, shots.scale), {options_.squarePixels, false})
           .Fits()) {
    Warn(stderr, std::string("--screenshot: ") + std::string(kTooSmallForCrt));
  }
  // So is a video's (a GIF keeps the 16 colours).
  if (!options_.recordFile.empty() && shots.look == Look::Crt) {
    const RecordingFormat format = RecordingFormatFor(options_.recordFile, KeyRecording().format);
    const int scale = VideoScaleOf(format, options_.captureScale, shots.look);
    if (format != RecordingFormat::Gif &&
        !FitCrtPicture(CaptureSize(aspect_, scale), {options_.squarePixels, false}).Fits()) {
      Warn(stderr, std::string("--record: ") + std::string(kTooSmallForCrt));
    }
  }
  // Made before the outputs, because the setup hands each of them this pointer. On a virtual clock
  // it stays null.
  if (!virtualClock) captures_ = std::make_unique<CaptureWorker>(shots);
  OutputSetup setup{.aspect = aspect_,
                    .scale = PictureScale(),
                    .givenScale = options_.captureScale,
                    .videoRate = options_.videoRate,
                    .streamFormat = KeyRecording().format,
                    .virtualClock = virtualClock,
                    .captures = captures_.get()};
  setup.look = shots.look;
  setup.monitor = shots.monitor;
  setup.screenshotScale = shots.scale;
  for (const OutputRow& row : kOutputRows) {
    if (!RowWrites(row, options_)) continue;
    outputs_.push_back(row.make(OutputPath(row, options_)));
    if (Status opened = outputs_.back()->Open(setup); !opened) return opened;
  }
  return {};
}

std::unique_ptr<CaptureKeys> DiskFiles::CaptureKeysInto(std::string folder, std::FILE* messages) {
  // The returned object keeps a reference to the worker, so it must not be used once this
  // DiskFiles is gone.
  if (!captures_) return nullptr;
  return std::make_unique<CaptureControl>(*captures_, std::move(folder), messages, KeyRecording());
}

bool DiskFiles::KeepsKeys() const {
  return std::ranges::any_of(outputs_, [](const auto& output) { return output->WantsKeys(); });
}

void DiskFiles::RunStarted(const Picture& picture, int64_t now, double refreshHz) {
  // The worker learns the retrace rate before the outputs start, since they were given the same
  // worker in Open.
  if (captures_) captures_->SetRetraceRate(ToMicroHertz(refreshHz));
  for (const std::unique_ptr<Output>& output : outputs_) {
    output->RunStarted(picture, now, refreshHz);
  }
}

RecordingShape DiskFiles::KeyRecording() const {
  // A captureFormat that names no known format falls back to GIF.
  const RecordingFormat format = FormatNamed(options_.captureFormat).value_or(RecordingFormat::Gif);
  return RecordingShape{.format = format,
                        .aspect = aspect_,
                        .scale = CaptureScaleOf(format, options_.captureScale),
                        .videoRate = options_.videoRate,
                        .live = true};
}

ScreenshotShape DiskFiles::Shots() const {
  const bool crt = options_.look == Look::Crt;
  // A given scale wins whatever the look. With captureScale 0 the CRT look gets 2 and a sharp
  // picture 1; with captureScale 3 both get 3.
  const int scale = options_.captureScale > 0 ? options_.captureScale : crt ? 2 : 1;
  return {aspect_, scale, options_.look, options_.monitor};
}

int DiskFiles::PictureScale() const {
  // Unlike Shots, this ignores the look: with the CRT look and no scale given, it yields 1 while
  // screenshots use 2.
  return options_.captureScale > 0 ? options_.captureScale : 1;
}

bool DiskFiles::Frame(const DemoState& program) {
  for (const std::unique_ptr<Output>& output : outputs_) {
    // The first failure ends the loop, so the outputs after it do not get this frame; the false
    // result asks for the run to stop.
    if (!output->Frame(program)) return false;
  }
  return true;
}

void DiskFiles::Present(const Picture& picture, int64_t nanos) {
  for (const std::unique_ptr<Output>& output : outputs_) output->Present(picture, nanos);
  if (captures_) captures_->Frame(picture, nanos);
}

bool DiskFiles::ToStandardOutput() const {
  return std::ranges::any_of(outputs_,
                             [](const auto& output) { return output->ToStandardOutput(); });
}

// An output that could not be written (a trace whose reader went away)
// leaves the run's other outputs out: a recording beside the run too.
Status DiskFiles::EndCaptures(const Picture& picture, int64_t now) {
  // Settled before the first Stop, so that every output is told the same, wherever in the order
  // the failed one stands.
  const bool intact =
      std::ranges::none_of(outputs_, [](const auto& output) { return output->Failed(); });
  for (const std::unique_ptr<Output>& output : outputs_) output->Stop(picture, now, intact);
  if (!captures_) return {};
  // Drained only after the outputs have stopped, so that what their stopping gave the worker is
  // covered before its notices are read.
  captures_->Drain();
  Status ended;
  for (CaptureNotice notice; captures_->TakeNotice(notice);) {
    // The first failure becomes the result, but the loop goes on to empty the queue. Notices of
    // success are dropped here, so a CaptureControl on this worker has to End earlier to show its
    // own.
    if (notice.failed && ended) ended = Failure(notice.text);
  }
  return ended;
}

// The first output that cannot be completed says why; the ones after it are
// left unwritten, and none is put in place.
Status DiskFiles::Complete(const RunOutcome& run) {
  for (const std::unique_ptr<Output>& output : outputs_) {
    if (Status completed = output->Complete(run); !completed) return completed;
  }
  return {};
}

Status DiskFiles::Commit() {
  for (const std::unique_ptr<Output>& output : outputs_) {
    if (Status committed = output->Commit(); !committed) return committed;
  }
  return {};
}

uint64_t DiskFiles::EncodedFrames() const { return captures_ ? captures_->EncodedFrames() : 0; }
uint64_t DiskFiles::MergedFrames() const { return captures_ ? captures_->MergedFrames() : 0; }

}  // namespace orbilux
