// The captures' own program (capture.js, capture.wasm): the native
// program's encoders, which the page loads only when a capture is first
// asked for. The page's script hands it pages of colour indices from the
// demo's program and gets the files back through the hooks it gave as
// Module.page (page.js).
#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "hosts/web/page_captures.h"
#include "hosts/web/video_planes.h"
#include "outputs/video_timeline.h"
#include "pc/emulated_pc.h"

namespace orbilux {
namespace {

EM_JS(void, JsSavePicture, (const uint8_t* png, size_t size),
      { Module.page.savePicture(HEAPU8.slice(png, png + size)); });
EM_JS(void, JsRecordingStarted, (), { Module.page.recordingStarted(); });
EM_JS(void, JsRecordingPart, (const uint8_t* bytes, size_t size),
      { Module.page.recordingPart(HEAPU8.slice(bytes, bytes + size)); });
EM_JS(void, JsRecordingEnded, (const char* why),
      { Module.page.recordingEnded(UTF8ToString(why)); });
EM_JS(void, JsNotice, (const char* text), { Module.page.showNotice(UTF8ToString(text)); });

class PageOutput final : public CaptureOutput {
 public:
  void SavePicture(std::span<const uint8_t> png) override { JsSavePicture(png.data(), png.size()); }
  void RecordingStarted() override { JsRecordingStarted(); }
  void RecordingPart(std::span<const uint8_t> bytes) override {
    JsRecordingPart(bytes.data(), bytes.size());
  }
  void RecordingEnded(const std::string& why) override { JsRecordingEnded(why.c_str()); }
  void Notice(const std::string& text) override { JsNotice(text.c_str()); }
};

PageCaptures& Captures() {
  static PageOutput output;
  static PageCaptures captures(output);
  return captures;
}

int64_t Nanos(double nanos) { return static_cast<int64_t>(nanos); }

// A video recording's picture, made anew for each frame.
std::vector<uint8_t>& VideoPicture() {
  static std::vector<uint8_t> planes;
  return planes;
}

// The times of the video being recorded: those of the native program's.
VideoTimeline& Timeline() {
  static VideoTimeline timeline(ToMicroHertz(kDefaultRefreshHz), 0);
  return timeline;
}

}  // namespace
}  // namespace orbilux

extern "C" {
// Where the next page goes: 640x350 colour indices.
EMSCRIPTEN_KEEPALIVE uint8_t* orbilux_capture_page() {
  return orbilux::Captures().Incoming().data();
}
EMSCRIPTEN_KEEPALIVE void orbilux_capture_picture() { orbilux::Captures().SavePicture(); }
// A recording begins with the page, shown from `nanos` of the demo's clock.
EMSCRIPTEN_KEEPALIVE void orbilux_capture_start(double nanos, int virtualClock) {
  orbilux::Captures().StartRecording(orbilux::Nanos(nanos), virtualClock != 0);
}
// 1 while the recording goes on.
EMSCRIPTEN_KEEPALIVE int orbilux_capture_present(double nanos) {
  return orbilux::Captures().Present(orbilux::Nanos(nanos)) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void orbilux_capture_stop(double nanos) {
  orbilux::Captures().StopRecording(orbilux::Nanos(nanos));
}
// The incoming page as a video frame's planes (layout 0: GBR 4:4:4, 1: I420;
// see video_planes.h) at `scale`; null for a scale the layout cannot take.
// Valid until the next call.
EMSCRIPTEN_KEEPALIVE const uint8_t* orbilux_capture_video_planes(int layout, int scale) {
  const orbilux::VideoPlanes planes{
      layout == 0 ? orbilux::VideoLayout::Gbr444 : orbilux::VideoLayout::Yuv420, scale};
  if (!planes.Valid()) return nullptr;
  std::vector<uint8_t>& bytes = orbilux::VideoPicture();
  bytes.resize(planes.Bytes());
  orbilux::WriteVideoPlanes(orbilux::Captures().Incoming(), planes, bytes);
  return bytes.data();
}
// A video recording's times from now on: the run's `hz` retraces a second,
// the video's `videoRate` frames a second (0: the run's own), as
// --video-rate makes them.
EMSCRIPTEN_KEEPALIVE void orbilux_capture_video_timeline(double hz, int videoRate) {
  orbilux::Timeline() = orbilux::VideoTimeline(orbilux::ToMicroHertz(hz), videoRate);
}
// The video's frames before the first one that shows a picture shown
// `sinceFirst` ns after the video's first.
EMSCRIPTEN_KEEPALIVE double orbilux_capture_video_frames_before(double sinceFirst) {
  const orbilux::VideoTimeline& timeline = orbilux::Timeline();
  return static_cast<double>(timeline.FramesBefore(timeline.RetraceAt(orbilux::Nanos(sinceFirst))));
}
// The frames of the video ended `sinceFirst` ns after its first picture, its
// last picture shown from `lastShown` ns after the first.
EMSCRIPTEN_KEEPALIVE double orbilux_capture_video_frames_at_end(double sinceFirst,
                                                                double lastShown) {
  const orbilux::VideoTimeline& timeline = orbilux::Timeline();
  return static_cast<double>(timeline.FramesAtEnd(orbilux::Nanos(sinceFirst),
                                                  timeline.RetraceAt(orbilux::Nanos(lastShown))));
}
}
