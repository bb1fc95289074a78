/*
 * Turns the incoming page into a PNG, or a run of pages into a GIF handed on in parts.
 * StartRecording opens a GifRecorder on the sink, Present feeds it, and the sink gathers its bytes
 * into blocks for the output. Every end of an opened recording goes through EndRecording, whether
 * asked for, at the size limit or after a failure.
 */
#include "hosts/web/page_captures.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/bounded_read.h"
#include "outputs/lzw_encoder.h"
#include "outputs/png_writer.h"
#include "picture/picture_fit.h"

namespace orbilux {
namespace {

// The page shows the picture at 4:3.
constexpr PictureAspect kAspect = PictureAspect::FourByThree;
// The most one picture adds to a recording: its image data at the longest
// codes, with room for its descriptor and extension blocks.
constexpr size_t kLargestFrameBytes = LzwEncoder::kCapacity + 64;

}  // namespace

// Must come before the first Write, which needs the buffer; a later recording uses the same buffer
// again.
void PageCaptures::PartSink::Reset() {
  if (!part_) part_ = std::make_unique<std::array<uint8_t, kPartBytes>>();
  used_ = 0;
  size_ = 0;
}

// The limit is checked before anything is copied, so a refused write leaves the sink as it was. A
// full buffer goes out only when more bytes come: with 65000 held, 1000 more fill it with 536,
// send 65536 and leave 464.
Status PageCaptures::PartSink::Write(std::span<const uint8_t> bytes) {
  if (size_ + bytes.size() > longest_) {
    return Failure("it would be longer than " + SizeText(longest_));
  }
  size_ += bytes.size();
  while (!bytes.empty()) {
    if (used_ == part_->size()) Flush();
    const size_t part = std::min(bytes.size(), part_->size() - used_);
    std::memcpy(part_->data() + used_, bytes.data(), part);
    used_ += part;
    bytes = bytes.subspan(part);
  }
  return {};
}

void PageCaptures::PartSink::Flush() {
  if (used_ == 0) return;
  output_.RecordingPart(std::span<const uint8_t>(part_->data(), used_));
  used_ = 0;
}

PageCaptures::PageCaptures(CaptureOutput& output, size_t longestRecording)
    : output_(output),
      longestRecording_(longestRecording),
      incoming_(std::make_unique<Page>()),
      sink_(output, longestRecording) {}

PageCaptures::~PageCaptures() = default;

void PageCaptures::SavePicture() {
  std::vector<uint8_t> png;
  if (const Status encoded = EncodePalettePng(*incoming_, kAspect, png); !encoded) {
    output_.Notice("The picture cannot be made: " + encoded.error().message);
    return;
  }
  output_.SavePicture(png);
}

// Does nothing while a recording runs. If opening fails, the output gets RecordingEnded without a
// RecordingStarted before it.
void PageCaptures::StartRecording(int64_t nanos, bool virtualClock) {
  if (recorder_) return;
  recorder_ = std::make_unique<GifRecorder>(
      kAspect, virtualClock ? GifTimeline::kMinDelay : GifTimeline::kLiveMinDelay);
  sink_.Reset();
  if (const Status opened = recorder_->Open(sink_); !opened) {
    recorder_.reset();
    output_.RecordingEnded(opened.error().message);
    return;
  }
  output_.RecordingStarted();
  recorder_->PresentPage(incoming_, nanos);
}

// The room for two pages is checked before the new one is handed over, so that page is not in the
// file when the limit ends it.
bool PageCaptures::Present(int64_t nanos) {
  if (!recorder_) return false;
  // The page held and this one must fit, so the recording ends before.
  if (sink_.Size() + 2 * kLargestFrameBytes > longestRecording_) {
    EndRecording(nanos, "The recording stopped at " + SizeText(longestRecording_) +
                            ", the longest the page makes.");
    return false;
  }
  recorder_->PresentPage(incoming_, nanos);
  // No notice is needed: the reason given is the error Finish returns.
  if (recorder_->Failed()) EndRecording(nanos, "");
  return recorder_ != nullptr;
}

void PageCaptures::StopRecording(int64_t nanos) { EndRecording(nanos, ""); }

void PageCaptures::EndRecording(int64_t nanos, const std::string& notice) {
  if (!recorder_) return;
  const Status finished = recorder_->Finish(nanos);
  const std::string why = finished ? std::string() : finished.error().message;
  recorder_.reset();
  // After Finish, which may still write to the sink; the output must have the last bytes before it
  // hears that the recording ended.
  sink_.Flush();
  output_.RecordingEnded(why);
  // The notice is for a whole file only; a failure has already been told through `why`.
  if (why.empty() && !notice.empty()) output_.Notice(notice);
}

}  // namespace orbilux
