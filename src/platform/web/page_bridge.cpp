/*
 * Joins the C++ program to the page's script. The EM_JS functions hold JavaScript that reads or
 * calls Module.orbilux and the document, and the functions after them wrap these in C++ types.
 * Text comes in by two calls, one for its size and one that copies it into a buffer of that size.
 */
#include "platform/web/page_bridge.h"

#include <emscripten.h>

#include <vector>

#include "platform/web/page_query.h"

namespace orbilux {
namespace {

// The page's script (page.js) fills Module.orbilux before the program starts.
EM_JS(int, JsQuerySize, (), { return lengthBytesUTF8(Module.orbilux.query) + 1; });
EM_JS(void, JsCopyQuery, (char* out, int size), { stringToUTF8(Module.orbilux.query, out, size); });
EM_JS(double, JsDisplayHz, (), { return Module.orbilux.displayHz; });
EM_JS(int, JsKeysSize, (), { return lengthBytesUTF8(Module.orbilux.keys) + 1; });
EM_JS(void, JsCopyKeys, (char* out, int size), { stringToUTF8(Module.orbilux.keys, out, size); });
// The script receives `rgba` as a number, the picture's byte offset in the program's memory, not
// as an array.
EM_JS(void, JsPutPicture, (const uint8_t* rgba, int x, int y, int width, int height),
      { Module.orbilux.putPicture(rgba, x, y, width, height); });
EM_JS(int, JsPageHidden, (), { return document.hidden ? 1 : 0; });
EM_JS(void, JsShowMessage, (const char* text), { Module.orbilux.showMessage(UTF8ToString(text)); });
EM_JS(void, JsOfferRestart, (int offered), { Module.orbilux.offerRestart(offered != 0); });
EM_JS(int, JsRestartClicked, (), { return Module.orbilux.takeRestartClick() ? 1 : 0; });
EM_JS(void, JsMarkTestDone, (), { document.body.dataset.done = "1"; });

}  // namespace

PageSettings ReadPageSettings() {
  PageSettings settings;
  // The size counts UTF-8 bytes and the ending zero, so an empty query still gives a buffer of one
  // byte that holds a valid C string.
  std::vector<char> search(static_cast<size_t>(JsQuerySize()));
  JsCopyQuery(search.data(), static_cast<int>(search.size()));
  const PageQuery query = ReadPageQuery(search.data(), JsDisplayHz());
  settings.refreshHz = query.refreshHz;
  settings.testFrames = query.testFrames;
  settings.recordRun = query.testRecord;
  // Problems in the query do not stop the start: they are shown, and the settings taken above stay
  // in use.
  if (!query.problems.empty()) ShowPageMessage(query.problems);
  std::vector<char> keys(static_cast<size_t>(JsKeysSize()));
  JsCopyKeys(keys.data(), static_cast<int>(keys.size()));
  settings.keys = keys.data();
  return settings;
}

void PutPicture(const uint8_t* rgba, int x, int y, int width, int height) {
  JsPutPicture(rgba, x, y, width, height);
}
bool PageHidden() { return JsPageHidden() != 0; }
void ShowPageMessage(const std::string& text) { JsShowMessage(text.c_str()); }
void OfferRestart(bool offered) { JsOfferRestart(offered ? 1 : 0); }
bool RestartClicked() { return JsRestartClicked() != 0; }
void MarkTestDone() { JsMarkTestDone(); }

}  // namespace orbilux
