// Any bytes as the data of a flight link: the decoder must neither crash nor
// overflow, must keep to its size bound, and must say why when it refuses;
// every text goes through a link and back unchanged; and the page reads
// every link as --keys does: the same keys, or the same reason to refuse.
// The first byte chooses whether the rest is the link's text as typed
// (mostly not base64url), the compressed data itself (base64url-encoded
// first, so that the inflater sees arbitrary DEFLATE streams), or a key
// script (packed into a link first, so that the parser sees what a link
// holds).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/web/page_link.h"
#include "keys/key_script.h"
#include "outputs/flight_link.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// The page and --keys agree on `link`.
void RequireSameOnPage(const std::string& link) {
  using namespace orbilux;
  const PageLink onPage = ReadPageLink(link);
  const Result<std::vector<KeyEvent>> native = LoadKeySource(link);
  if (native) {
    Require(onPage.script.has_value() && onPage.refusal.empty());
    const Result<std::vector<KeyEvent>> keys = ParseKeyScript(*onPage.script, kLinkScriptName);
    Require(keys && *keys == *native);
    return;
  }
  std::string_view why = native.error().message;
  if (why.starts_with("--keys: ")) why.remove_prefix(8);  // the page has no options' names
  Require(!onPage.script.has_value() &&
          onPage.refusal == std::string(kPageLinkRefused) + std::string(why));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orbilux;
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string link;
  switch (data[0] % 3) {
    case 0: link = "#keys=" + std::string(rest); break;
    case 1: link = "#keys=" + Base64UrlEncode(rest); break;
    default: link = FlightLinkFragment(rest); break;
  }
  if (const Result<std::string> script = ScriptFromFlightLink(link)) {
    Require(script->size() <= kLongestLinkedScript);
  } else {
    Require(!script.error().message.empty());
  }
  RequireSameOnPage(link);
  const Result<std::string> back = ScriptFromFlightLink(FlightLinkFragment(rest));
  Require(back && *back == rest);
  return 0;
}
