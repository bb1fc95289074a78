// Flights shared as links to the web page: "index.html#keys=DATA", where DATA
// is the flight's key script compressed with raw DEFLATE (RFC 1951, no zlib
// or gzip header) and written in base64url without padding (RFC 4648,
// section 5). Only the part after "#keys=" is read; nothing is fetched.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "keys/key_script.h"

namespace orbilux {

// The most a link's script may unpack to.
inline constexpr size_t kLongestLinkedScript = size_t{1} << 20;

// True if `text` is such a link (or its fragment alone, "#keys=DATA").
bool IsFlightLink(std::string_view text);

// "#keys=DATA" for a key script.
std::string FlightLinkFragment(std::string_view script);

// The key script of a link, or the Usage error that says why the link holds
// no readable script ("it has no #keys= part").
Result<std::string> ScriptFromFlightLink(std::string_view link);

// ScriptFromFlightLink's script, or the Usage error "the link cannot be
// read: why": the words the program and the page both refuse a link with.
Result<std::string> ReadFlightLink(std::string_view link);

// The name a link's script has in its messages ("link:3: unknown key ...").
inline constexpr std::string_view kLinkScriptName = "link";

// The key script given to --keys: a file, "-" for standard input, or a
// flight link.
Result<std::vector<KeyEvent>> LoadKeySource(const std::string& source);

// orbilux --link FILE: the link fragment of the key script in the file
// `source` ("-" for standard input), at most kLongestLinkedScript long and
// checked first; printing it is the caller's.
Result<std::string> FlightLinkOfScript(const std::string& source);

// base64url without padding, and back; Base64UrlDecode refuses anything else.
std::string Base64UrlEncode(std::string_view bytes);
bool Base64UrlDecode(std::string_view text, std::string& bytes);

}  // namespace orbilux
