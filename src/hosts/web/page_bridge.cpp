/*
 * Carries values between the C++ program and the page's script. The EM_JS bodies run as
 * JavaScript, on Module.orbilux or the document, and the plain functions below wrap them, passing
 * bools as ints and buffers as addresses in the program's memory. ReadPageSettings pulls the
 * address and the display's rate in, has ReadPageQuery judge them, and sends refusals and a video
 * rate back out.
 */
#include "hosts/web/page_bridge.h"

#include <emscripten.h>

#include <vector>

#include "hosts/web/page_query.h"

namespace orbilux {
namespace {

// The page's script (page.js) fills Module.orbilux before the program starts.
EM_JS(int, JsQuerySize, (), { return lengthBytesUTF8(Module.orbilux.query) + 1; });
EM_JS(void, JsCopyQuery, (char* out, int size), { stringToUTF8(Module.orbilux.query, out, size); });
EM_JS(double, JsDisplayHz, (), { return Module.orbilux.displayHz; });
EM_JS(int, JsFragmentSize, (), { return lengthBytesUTF8(Module.orbilux.fragment); });
// Unlike the query's, the fragment's size leaves out the terminator, so one is added here:
// stringToUTF8 counts the NUL in its limit and would otherwise cut the last character.
EM_JS(void, JsCopyFragment, (char* out, int size),
      { stringToUTF8(Module.orbilux.fragment, out, size + 1); });
EM_JS(void, JsPutPicture, (const uint8_t* rgba, int x, int y, int width, int height),
      { Module.orbilux.putPicture(rgba, x, y, width, height); });
EM_JS(void, JsDrawInAnimationFrames, (), { Module.orbilux.inAnimationFrames = true; });
EM_JS(int, JsPageHidden, (), { return document.hidden ? 1 : 0; });
EM_JS(int, JsReadGamepads, (uint32_t * buttons, float* axes, int count),
      { return Module.orbilux.readGamepads(buttons, axes, count); });
EM_JS(void, JsShowPaused, (int paused), { Module.orbilux.showPaused(paused != 0); });
EM_JS(void, JsShowTitleHint, (int shown), { Module.orbilux.showTitleHint(shown != 0); });
// UTF8ToString makes a JavaScript string of the bytes up to the first NUL, so the pointer need
// only last for the call.
EM_JS(void, JsShowMessage, (const char* text), { Module.orbilux.showMessage(UTF8ToString(text)); });
EM_JS(void, JsOfferRestart, (int offered), { Module.orbilux.offerRestart(offered != 0); });
EM_JS(int, JsRestartClicked, (), { return Module.orbilux.takeRestartClick() ? 1 : 0; });
EM_JS(void, JsMarkTestDone, (), { document.body.dataset.done = "1"; });
EM_JS(void, JsUseVideoRate, (int rate), { Module.orbilux.useVideoRate(rate); });

}  // namespace

PageSettings ReadPageSettings() {
  PageSettings settings;
  std::vector<char> search(static_cast<size_t>(JsQuerySize()));
  JsCopyQuery(search.data(), static_cast<int>(search.size()));
  // Read before the query, whose refresh rate may be derived from it.
  settings.displayHz = JsDisplayHz();
  const PageQuery query = ReadPageQuery(search.data(), settings.displayHz);
  settings.refreshHz = query.refreshHz;
  settings.refreshFollowsDisplay = query.refreshFollowsDisplay;
  settings.testFrames = query.testFrames;
  settings.recordRun = query.testRecord;
  if (!query.problems.empty()) ShowPageMessage(query.problems);
  // Stays 0 when no rate was given or it was refused; the page is then told nothing.
  if (query.videoRate > 0) JsUseVideoRate(query.videoRate);
  // Sized by its bytes, not its end: a NUL in it stays.
  settings.fragment.resize(static_cast<size_t>(JsFragmentSize()) + 1);
  // For "#keys=A", 7 bytes, the string is 8 long here and 7 is passed; the script writes 7 bytes
  // and a NUL, which pop_back then drops.
  JsCopyFragment(settings.fragment.data(), static_cast<int>(settings.fragment.size() - 1));
  settings.fragment.pop_back();
  return settings;
}

void PutPicture(const uint8_t* rgba, int x, int y, int width, int height) {
  JsPutPicture(rgba, x, y, width, height);
}
void DrawInAnimationFrames() { JsDrawInAnimationFrames(); }
bool PageHidden() { return JsPageHidden() != 0; }
// The script fills two flat arrays, four axes to a pad, so pad 2 has axes 8 to 11. They start at
// zero and every entry of `pads` is overwritten, so nothing from an earlier call lingers in a slot
// the script leaves alone.
uint32_t ReadGamepads(PageGamepads& pads) {
  std::array<uint32_t, GamepadKeys::kMaxPads> buttons{};
  std::array<float, 4 * GamepadKeys::kMaxPads> axes{};
  const auto found =
      static_cast<uint32_t>(JsReadGamepads(buttons.data(), axes.data(), GamepadKeys::kMaxPads));
  for (size_t i = 0; i < pads.size(); ++i) {
    pads[i].buttons = buttons[i];
    for (size_t a = 0; a < 4; ++a) pads[i].axes[a] = axes[i * 4 + a];
  }
  return found;
}
void ShowPaused(bool paused) { JsShowPaused(paused ? 1 : 0); }
void ShowTitleHint(bool shown) { JsShowTitleHint(shown ? 1 : 0); }
void ShowPageMessage(const std::string& text) { JsShowMessage(text.c_str()); }
void OfferRestart(bool offered) { JsOfferRestart(offered ? 1 : 0); }
bool RestartClicked() { return JsRestartClicked() != 0; }
void MarkTestDone() { JsMarkTestDone(); }

}  // namespace orbilux
