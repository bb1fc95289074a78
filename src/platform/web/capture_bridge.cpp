/*
 * Passes calls both ways between the captures and the page's script. Each PageDownloads method
 * hands its data to a hook on Module.orbilux, while the two exported C functions send button
 * presses to the object gCaptures points to. Until ServeCaptureButtons has set that pointer, a
 * press does nothing.
 */
#include "platform/web/capture_bridge.h"

#include <emscripten.h>

namespace orbilux {
namespace {

PageCaptures* gCaptures = nullptr;

// A pointer is an index into HEAPU8 here, and slice copies the bytes out, so the script's array
// stays valid after the caller's buffer is reused or freed.
EM_JS(void, JsSavePicture, (const uint8_t* png, size_t size),
      { Module.orbilux.savePicture(HEAPU8.slice(png, png + size)); });
EM_JS(void, JsRecordingStarted, (), { Module.orbilux.recordingStarted(); });
EM_JS(void, JsRecordingPart, (const uint8_t* bytes, size_t size),
      { Module.orbilux.recordingPart(HEAPU8.slice(bytes, bytes + size)); });
EM_JS(void, JsRecordingEnded, (const char* why),
      { Module.orbilux.recordingEnded(UTF8ToString(why)); });
EM_JS(void, JsNotice, (const char* text), { Module.orbilux.showNotice(UTF8ToString(text)); });

}  // namespace

void PageDownloads::SavePicture(std::span<const uint8_t> png) {
  JsSavePicture(png.data(), png.size());
}
void PageDownloads::RecordingStarted() { JsRecordingStarted(); }
void PageDownloads::RecordingPart(std::span<const uint8_t> bytes) {
  JsRecordingPart(bytes.data(), bytes.size());
}
void PageDownloads::RecordingEnded(const std::string& why) { JsRecordingEnded(why.c_str()); }
void PageDownloads::Notice(const std::string& text) { JsNotice(text.c_str()); }

// Only the pointer is kept: pass null, or another object, before `captures` is destroyed.
void ServeCaptureButtons(PageCaptures* captures) { gCaptures = captures; }

}  // namespace orbilux

extern "C" {
// "Save picture": the picture shown now, as a PNG download.
EMSCRIPTEN_KEEPALIVE void orbilux_save_picture() {
  if (orbilux::gCaptures != nullptr) orbilux::gCaptures->SavePicture();
}
// "Record" / "Stop".
EMSCRIPTEN_KEEPALIVE void orbilux_toggle_recording() {
  if (orbilux::gCaptures != nullptr) orbilux::gCaptures->ToggleRecording();
}
}
