/*
 * Opens, feeds, completes and commits the outputs the options name. Reasons travel as strings,
 * empty for success, and become a Status only on return. An output without a name stays closed, or
 * null for the recorder, and Frame, Present and Complete test that to skip it.
 */
#include "session/session_outputs.h"

#include <span>
#include <vector>

#include "platform/replay/gif_recorder.h"
#include "platform/replay/key_recorder.h"
#include "platform/replay/png_writer.h"

namespace orbilux {
namespace {

// The error of an old-style reason: empty is success.
Status AsStatus(const std::string& why) {
  if (why.empty()) return {};
  return Failure(why);
}

[[nodiscard]] std::string WriteScreenshot(OutputFile& file, const ScreenMemory& screen,
                                          PictureAspect aspect) {
  std::vector<uint8_t> pixels(kPixelCount);
  RenderShown(screen, std::span<uint8_t, kPixelCount>(pixels.data(), kPixelCount));
  const std::string why = WritePalettePng(
      file, std::span<const uint8_t, kPixelCount>(pixels.data(), kPixelCount), aspect);
  return why.empty() ? file.Finish() : why;
}

}  // namespace

// The options are held by reference, so they must outlive this object.
SessionOutputs::SessionOutputs(const Options& options)
    : options_(options), aspect_(AspectFor(options.squarePixels)) {}

// Defined here because the header only declares GifRecorder, and unique_ptr needs the whole type
// to delete it.
SessionOutputs::~SessionOutputs() = default;

// The first reason stops the later opens, so the error names the earliest output that failed.
Status SessionOutputs::Open(bool recording) {
  std::string why;
  if (!options_.traceFile.empty()) why = trace_.Open(options_.traceFile);
  if (why.empty() && !options_.screenshotFile.empty()) {
    why = screenshot_.Open(options_.screenshotFile, "the screenshot");
  }
  if (why.empty() && !options_.recordKeysFile.empty()) {
    why = keyScript_.Open(options_.recordKeysFile, "the key script");
  }
  if (why.empty() && recording && !options_.recordFile.empty()) {
    recorder_ = std::make_unique<GifRecorder>(aspect_);
    why = recorder_->Open(options_.recordFile);
  }
  return AsStatus(why);
}

bool SessionOutputs::Frame(const DemoState& program) {
  if (trace_.IsOpen() && !trace_.Write(program)) return false;
  // Present returns nothing, so a recording that failed there stops the run here.
  return recorder_ == nullptr || !recorder_->Failed();
}

void SessionOutputs::Present(const ScreenMemory& screen, int64_t nanos) {
  if (recorder_) recorder_->Present(screen, nanos);
}

bool SessionOutputs::ToStandardOutput() const {
  return trace_.ToStandardOutput() || screenshot_.ToStandardOutput() ||
         keyScript_.ToStandardOutput() || (recorder_ && recorder_->ToStandardOutput());
}

Status SessionOutputs::Complete(const ScreenMemory& screen, const KeyRecorder* keys,
                                double refreshHz, int64_t nanos) {
  std::string failure;
  // Keeps the first reason: if the trace and then the recording fail, the trace's is returned.
  // Both are finished regardless, while the screenshot and key script are written only if nothing
  // has failed yet.
  const auto note = [&failure](const std::string& reason) {
    if (failure.empty()) failure = reason;
  };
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

Status SessionOutputs::Commit() {
  std::string why = trace_.Commit();
  if (why.empty()) why = screenshot_.Commit();
  if (why.empty()) why = keyScript_.Commit();
  if (why.empty() && recorder_) why = recorder_->Commit();
  return AsStatus(why);
}

}  // namespace orbilux
