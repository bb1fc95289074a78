/*
 * Turns the output paths of the command line into a trace, a screenshot, a key script and a
 * recording. Open picks the recording path by the clock: on a virtual clock a GifRecorder takes
 * the pictures directly, otherwise a CaptureWorker takes them and also serves the capture keys.
 * Frame and Present feed the outputs while the run goes on; EndCaptures, Complete and Commit are
 * the separate closing stages. Failures travel as text, empty for success, until AsStatus makes a
 * Status of them.
 */
#include "session/disk_files.h"

#include <span>
#include <vector>

#include "platform/replay/capture_worker.h"
#include "platform/replay/flight_link.h"
#include "platform/replay/gif_recorder.h"
#include "platform/replay/key_recorder.h"
#include "platform/replay/png_writer.h"
#include "session/capture_control.h"

namespace orbilux {
namespace {

// The error of an empty-or-reason text: empty is success.
Status AsStatus(const std::string& why, ErrorKind kind = ErrorKind::Failure) {
  if (why.empty()) return {};
  return tl::unexpected<Error>(Error{kind, why});
}

// Renders the screen to one byte per pixel, then encodes that as a palette PNG. The file is
// finished only if the encoding succeeded; the returned reason is empty on success.
[[nodiscard]] std::string WriteScreenshot(OutputFile& file, const ScreenMemory& screen,
                                          PictureAspect aspect) {
  std::vector<uint8_t> pixels(kPixelCount);
  RenderShown(screen, std::span<uint8_t, kPixelCount>(pixels.data(), kPixelCount));
  const std::string why = WritePalettePng(
      file, std::span<const uint8_t, kPixelCount>(pixels.data(), kPixelCount), aspect);
  return why.empty() ? file.Finish() : why;
}

}  // namespace

DiskFiles::DiskFiles(const Options& options)
    : options_(options), aspect_(AspectFor(options.squarePixels)) {}

DiskFiles::~DiskFiles() = default;

Status DiskFiles::LoadKeys(std::vector<KeyEvent>& events) {
  // Checked before the early return below, so clashing files are refused even when no key script
  // was given.
  if (const std::string shared = RefuseSharedFiles(options_); !shared.empty()) {
    return UsageError(shared);
  }
  if (options_.keysFile.empty()) return {};
  std::string bad = LoadKeySource(options_.keysFile, events);
  // The key readers name the program themselves.
  if (bad.starts_with("orbilux: ")) bad.erase(0, 9);
  return AsStatus(bad, ErrorKind::Usage);
}

// Each step runs only while `why` is empty, so the first output that cannot be opened keeps the
// later ones from being tried and its reason is the one reported.
Status DiskFiles::Open(bool virtualClock) {
  std::string why;
  if (!options_.traceFile.empty()) why = trace_.Open(options_.traceFile);
  if (why.empty() && !options_.screenshotFile.empty()) {
    why = screenshot_.Open(options_.screenshotFile, "the screenshot");
  }
  if (why.empty() && !options_.recordKeysFile.empty()) {
    why = keyScript_.Open(options_.recordKeysFile, "the key script");
  }
  if (why.empty() && virtualClock && !options_.recordFile.empty()) {
    recorder_ = std::make_unique<GifRecorder>(aspect_);
    why = recorder_->Open(options_.recordFile);
  }
  // Without a virtual clock recordFile is not opened here: RunStarted hands it to this worker once
  // there is a first screen.
  if (!virtualClock) captures_ = std::make_unique<CaptureWorker>(aspect_);
  return AsStatus(why);
}

// Has an effect only after Open on a clock that is not virtual, since the keys work through the
// worker made there.
void DiskFiles::EnableCaptureKeys(std::string folder, std::FILE* messages) {
  if (!captures_) return;
  captureKeys_ = std::make_unique<CaptureControl>(*captures_, std::move(folder), messages);
}

void DiskFiles::RunStarted(const ScreenMemory& screen, int64_t now) {
  if (captures_ && !options_.recordFile.empty()) {
    captures_->StartRecording(options_.recordFile, screen, now);
  }
}

bool DiskFiles::Frame(const DemoState& program) {
  if (trace_.IsOpen() && !trace_.Write(program)) return false;
  return recorder_ == nullptr || !recorder_->Failed();
}

void DiskFiles::Present(const ScreenMemory& screen, int64_t nanos) {
  if (recorder_) recorder_->Present(screen, nanos);
  if (captures_) captures_->Frame(screen, nanos);
}

void DiskFiles::Command(HostCommand command, const ScreenMemory& screen, int64_t now) {
  if (!captureKeys_) return;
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
Status DiskFiles::EndCaptures(const ScreenMemory& screen, int64_t now) {
  if (!captures_) return {};
  if (captureKeys_) {
    // The worker is drained between stop and poll, so the poll comes after the queued work of the
    // keys' recording.
    captureKeys_->StopRecording(screen, now);
    captures_->Drain();
    captureKeys_->Poll(now);
  }
  captures_->StopRecording(screen, now);
  captures_->Drain();
  Status ended;
  for (CaptureNotice notice; captures_->TakeNotice(notice);) {
    // Only the first failure is kept, as `ended` is false from then on, but the loop still takes
    // the remaining notices.
    if (notice.failed && ended) ended = Failure(notice.text);
  }
  return ended;
}

Status DiskFiles::Complete(const ScreenMemory& screen, const KeyRecorder* keys, double refreshHz,
                           int64_t nanos) {
  std::string failure;
  const auto note = [&failure](const std::string& reason) {
    if (failure.empty()) failure = reason;
  };
  // Trace and recorder are both finished even if the first fails; the screenshot and key script
  // are skipped after a failure, and `note` keeps the earliest reason.
  if (trace_.IsOpen()) note(trace_.Finish());
  if (recorder_) note(recorder_->Finish(nanos));
  if (screenshot_.IsOpen() && failure.empty()) {
    note(WriteScreenshot(screenshot_, screen, aspect_));
  }
  if (keyScript_.IsOpen() && keys != nullptr && failure.empty()) {
    note(keys->WriteScript(keyScript_, ORBILUX_VERSION, refreshHz));
  }
  return AsStatus(failure);
}

// Commits in a fixed order and stops at the first failure, leaving the later outputs uncommitted.
Status DiskFiles::Commit() {
  std::string why = trace_.Commit();
  if (why.empty()) why = screenshot_.Commit();
  if (why.empty()) why = keyScript_.Commit();
  if (why.empty() && recorder_) why = recorder_->Commit();
  return AsStatus(why);
}

// Counts come from the worker alone, so a virtual-clock run reports 0 even while it records.
uint64_t DiskFiles::EncodedFrames() const { return captures_ ? captures_->EncodedFrames() : 0; }
uint64_t DiskFiles::MergedFrames() const { return captures_ ? captures_->MergedFrames() : 0; }

}  // namespace orbilux
