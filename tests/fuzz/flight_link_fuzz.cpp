// Any bytes as the data of a flight link: the decoder must neither crash nor
// overflow, must keep to its size bound, and must say why when it refuses;
// and every text goes through a link and back unchanged. The first
// byte chooses whether the rest is the link's text as typed (mostly not
// base64url) or the compressed data itself (base64url-encoded first, so that
// the inflater sees arbitrary DEFLATE streams).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/replay/flight_link.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orbilux;
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string link =
      "#keys=" + ((data[0] & 1) != 0 ? Base64UrlEncode(rest) : std::string(rest));
  if (const Result<std::string> script = ScriptFromFlightLink(link)) {
    Require(script->size() <= kLongestLinkedScript);
  } else {
    Require(!script.error().message.empty());
  }
  const Result<std::string> back = ScriptFromFlightLink(FlightLinkFragment(rest));
  Require(back && *back == rest);
  return 0;
}
