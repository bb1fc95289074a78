#include "session_files/disk_files.h"

#include <span>
#include <vector>

#include "keys/key_recorder.h"
#include "outputs/capture_worker.h"
#include "outputs/flight_link.h"
#include "outputs/gif_recorder.h"
#include "outputs/png_writer.h"
#include "session_files/capture_control.h"

namespace orbilux {
namespace {

Status WriteScreenshot(OutputFile& file, const Picture& picture, PictureAspect aspect, int scale) {
  if (Status written = WritePalettePng(file, picture, aspect, scale); !written) return written;
  return file.Finish();
}

}  // namespace

DiskFiles::DiskFiles(const Options& options)
    : options_(options), aspect_(AspectFor(options.squarePixels)) {}

DiskFiles::~DiskFiles() = default;

Status DiskFiles::LoadKeys(std::vector<KeyEvent>& events) {
  if (Status unshared = RefuseSharedFiles(options_); !unshared) return unshared;
  if (options_.keysFile.empty()) return {};
  Result<std::vector<KeyEvent>> loaded = LoadKeySource(options_.keysFile);
  if (!loaded) return tl::unexpected<Error>(loaded.error());
  events = std::move(*loaded);
  return {};
}

// The first output that cannot be opened says why.
Status DiskFiles::Open(bool virtualClock) {
  if (!options_.traceFile.empty()) {
    if (Status opened = trace_.Open(options_.traceFile); !opened) return opened;
  }
  if (!options_.screenshotFile.empty()) {
    if (Status opened = screenshot_.Open(options_.screenshotFile, "the screenshot"); !opened) {
      return opened;
    }
  }
  if (!options_.recordKeysFile.empty()) {
    if (Status opened = keyScript_.Open(options_.recordKeysFile, "the key script"); !opened) {
      return opened;
    }
  }
  if (!virtualClock) captures_ = std::make_unique<CaptureWorker>(aspect_, PictureScale());
  if (virtualClock && !options_.recordFile.empty()) {
    recorder_ = std::make_unique<GifRecorder>(aspect_, GifTimeline::kMinDelay, PictureScale());
    return recorder_->Open(options_.recordFile);
  }
  return {};
}

void DiskFiles::EnableCaptureKeys(std::string folder, std::FILE* messages) {
  if (!captures_) return;
  captureKeys_ = std::make_unique<CaptureControl>(*captures_, std::move(folder), messages);
}

void DiskFiles::RunStarted(const Picture& picture, int64_t now) {
  if (captures_ && !options_.recordFile.empty()) {
    captures_->StartRecording(options_.recordFile, picture, now);
  }
}

int DiskFiles::PictureScale() const {
  return options_.captureScale > 0 ? options_.captureScale : 1;
}

bool DiskFiles::Frame(const DemoState& program) {
  if (trace_.IsOpen() && !trace_.Write(program)) return false;
  return recorder_ == nullptr || !recorder_->Failed();
}

void DiskFiles::Present(const Picture& picture, int64_t nanos) {
  if (recorder_) recorder_->Present(picture, nanos);
  if (captures_) captures_->Frame(picture, nanos);
}

void DiskFiles::Command(HostCommand command, const Picture& picture, int64_t now) {
  if (!captureKeys_) return;
  const ScreenMemory& screen = picture.Screen();
  switch (command) {
    case HostCommand::Screenshot: captureKeys_->Screenshot(screen); break;
    case HostCommand::ToggleRecording: captureKeys_->ToggleRecording(screen, now); break;
  }
}

bool DiskFiles::NoticeChanged(int64_t now, std::string& notice) {
  if (!captureKeys_ || !captureKeys_->Poll(now)) return false;
  notice = captureKeys_->Title("", now);
  return true;
}

bool DiskFiles::ToStandardOutput() const {
  return trace_.ToStandardOutput() || screenshot_.ToStandardOutput() ||
         keyScript_.ToStandardOutput() || (recorder_ && recorder_->ToStandardOutput());
}

// A recording the keys started ends with the run and says where it went;
// then the one the command line asked for ends.
Status DiskFiles::EndCaptures(const Picture& picture, int64_t now) {
  if (!captures_) return {};
  const ScreenMemory& screen = picture.Screen();
  if (captureKeys_) {
    captureKeys_->StopRecording(screen, now);
    captures_->Drain();
    captureKeys_->Poll(now);
  }
  // A trace that could not be written (its reader went away) leaves the
  // run's other outputs out: the recording too.
  captures_->StopRecording(picture, now, !trace_.Failed());
  captures_->Drain();
  Status ended;
  for (CaptureNotice notice; captures_->TakeNotice(notice);) {
    if (notice.failed && ended) ended = Failure(notice.text);
  }
  return ended;
}

// Every output is completed, the first failure kept; past one, no picture or
// key script is written.
Status DiskFiles::Complete(const Picture& picture, const KeyRecorder* keys, double refreshHz,
                           int64_t nanos) {
  Status done;
  const auto note = [&done](Status step) {
    if (done && !step) done = std::move(step);
  };
  if (trace_.IsOpen()) note(trace_.Finish());
  if (recorder_) note(recorder_->Finish(nanos));
  if (screenshot_.IsOpen() && done)
    note(WriteScreenshot(screenshot_, picture, aspect_, PictureScale()));
  if (keyScript_.IsOpen() && keys != nullptr && done) {
    note(keys->WriteScript(keyScript_, ORBILUX_VERSION, refreshHz));
  }
  return done;
}

Status DiskFiles::Commit() {
  if (Status committed = trace_.Commit(); !committed) return committed;
  if (Status committed = screenshot_.Commit(); !committed) return committed;
  if (Status committed = keyScript_.Commit(); !committed) return committed;
  return recorder_ ? recorder_->Commit() : Status{};
}

uint64_t DiskFiles::EncodedFrames() const { return captures_ ? captures_->EncodedFrames() : 0; }
uint64_t DiskFiles::MergedFrames() const { return captures_ ? captures_->MergedFrames() : 0; }

}  // namespace orbilux
