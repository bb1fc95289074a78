/*
 * Decodes the address's flight link and test-parses its script, giving back either the script or a
 * refusal, or neither when the fragment is no flight link.
 */
#include "hosts/web/page_link.h"

#include <utility>
#include <vector>

#include "keys/key_script.h"
#include "outputs/flight_link.h"

namespace orbilux {

PageLink ReadPageLink(std::string_view fragment) {
  PageLink link;
  if (!IsFlightLink(fragment)) return link;
  Result<std::string> script = ReadFlightLink(fragment);
  if (!script) {
    link.refusal = std::string(kPageLinkRefused) + script.error().message;
    return link;
  }
  // The parsed keys are dropped: parsing here only proves the script good, and the caller gets its
  // text.
  if (Result<std::vector<KeyEvent>> keys = ParseKeyScript(*script, kLinkScriptName); !keys) {
    link.refusal = std::string(kPageLinkRefused) + keys.error().message;
    return link;
  }
  link.script = std::move(*script);
  return link;
}

}  // namespace orbilux
