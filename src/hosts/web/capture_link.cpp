/*
 * Turns the screen shown into a page of colour indices and passes it to the page's script, which
 * saves or records it. Present remembers the screen and, while a recording runs, hands it over and
 * then tells the script its time. The one page buffer is reused, so HandOver must come before the
 * call that uses the picture. A recording starts from ToggleRecording with the picture already
 * shown, or from the first Present after a pending start.
 */
#include "hosts/web/capture_link.h"

#include <emscripten.h>

#include <utility>

namespace orbilux {
namespace {

CaptureLink* gLink = nullptr;

// The page's script (page.js) holds the captures' program once it is loaded.
EM_JS(int, JsCapturesLoaded, (), { return Module.orbilux.captures ? 1 : 0; });
EM_JS(void, JsHandOver, (const uint8_t* page), { Module.orbilux.handOverPage(page); });
EM_JS(void, JsCapturePicture, (), { Module.orbilux.captures._orbilux_capture_picture(); });
// A recording goes to the recorder the page's script chooses: the GIF of
// the captures' program, or a video of the browser's encoders.
EM_JS(void, JsCaptureStart, (double nanos, int virtualClock, double refreshHz),
      { Module.orbilux.recordingStart(nanos, virtualClock, refreshHz); });
EM_JS(int, JsCapturePresent, (double nanos), { return Module.orbilux.recordingPresent(nanos); });
EM_JS(void, JsCaptureStop, (double nanos), { Module.orbilux.recordingStop(nanos); });
EM_JS(int, JsCaptureBusy, (), { return Module.orbilux.recordingBusy() ? 1 : 0; });
EM_JS(void, JsAskFor, (int picture), { Module.orbilux.askForCapture(picture ? true : false); });
EM_JS(void, JsNotice, (const char* text), { Module.orbilux.showNotice(UTF8ToString(text)); });

// A double reaches the script as a plain number; it holds whole nanoseconds exactly up to 2^53,
// about 104 days.
double Nanos(int64_t nanos) { return static_cast<double>(nanos); }

}  // namespace

CaptureLink::CaptureLink(std::function<int64_t()> now)
    : now_(std::move(now)), page_(std::make_unique<Page>()) {}

CaptureLink::~CaptureLink() = default;

void CaptureLink::HandOver(const ScreenMemory& screen) {
  Picture(screen, false).CopyPixels(*page_);
  JsHandOver(page_->data());
}

void CaptureLink::Present(const ScreenMemory& screen, int64_t nanos) {
  // Only the address is kept, so a later SavePicture or ToggleRecording reads the caller's screen
  // as it is then.
  shown_ = &screen;
  if (startPending_) {
    startPending_ = false;
    recording_ = JsCapturesLoaded() != 0;
    // Without the captures' program the pending start is dropped, not retried at the next picture.
    if (!recording_) return;
    HandOver(screen);
    JsCaptureStart(Nanos(nanos), virtualClock_ ? 1 : 0, refreshHz_);
    return;
  }
  if (!recording_) return;
  HandOver(screen);
  // The script can end the recording itself: a 0 here stops further pictures from being handed
  // over.
  recording_ = JsCapturePresent(Nanos(nanos)) != 0;
}

void CaptureLink::KeepShown(const ScreenMemory& screen) {
  if (!kept_) kept_ = std::make_unique<ScreenMemory>();
  // The kept screen may itself be passed in; it then needs no copy.
  if (&screen != kept_.get()) *kept_ = screen;
  shown_ = kept_.get();
}

void CaptureLink::PresentCopy(const ScreenMemory& screen, int64_t nanos) {
  KeepShown(screen);
  Present(*kept_, nanos);
}

void CaptureLink::SavePicture() {
  if (JsCapturesLoaded() == 0) return;
  if (shown_ == nullptr) {
    Notice("Nothing to save yet.");
    return;
  }
  HandOver(*shown_);
  JsCapturePicture();
}

void CaptureLink::ToggleRecording() {
  if (JsCapturesLoaded() == 0) return;
  if (recording_) {
    StopRecording(now_());
    return;
  }
  if (shown_ == nullptr) {
    Notice("Nothing to record yet.");
    return;
  }
  HandOver(*shown_);
  JsCaptureStart(Nanos(now_()), virtualClock_ ? 1 : 0, refreshHz_);
  recording_ = true;
}

void CaptureLink::StopRecording(int64_t nanos) {
  // Also cancels a start still waiting for its first picture, when there is no recording to stop.
  startPending_ = false;
  if (!recording_) return;
  recording_ = false;
  JsCaptureStop(Nanos(nanos));
}

bool CaptureLink::Busy() const { return recording_ && JsCaptureBusy() != 0; }

void CaptureLink::AskFor(HostCommand command) {
  JsAskFor(command == HostCommand::Screenshot ? 1 : 0);
}

void CaptureLink::Notice(const std::string& text) { JsNotice(text.c_str()); }

void ServeCaptureButtons(CaptureLink* link) { gLink = link; }

}  // namespace orbilux

extern "C" {
// "Save picture": the picture shown now, as a PNG download.
EMSCRIPTEN_KEEPALIVE void orbilux_save_picture() {
  if (orbilux::gLink != nullptr) orbilux::gLink->SavePicture();
}
// "Record" / "Stop".
EMSCRIPTEN_KEEPALIVE void orbilux_toggle_recording() {
  if (orbilux::gLink != nullptr) orbilux::gLink->ToggleRecording();
}
}
