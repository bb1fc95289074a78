/*
 * Turns a key script into a link fragment and back. Going out, zlib compresses the text and the
 * packed bytes are spelled in URL-safe characters after the marker; coming in, the marker is
 * found, the characters are decoded and the bytes are inflated chunk by chunk under a size limit.
 * LoadKeySource chooses between a link and an ordinary script source, and both ways end in parsed
 * key events.
 */
#include "outputs/flight_link.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "common/bounded_read.h"
#include "common/printable_text.h"
#include "keys/key_script.h"

namespace orbilux {
namespace {

constexpr std::string_view kMarker = "#keys=";
// A character's position is its six-bit value, so the order is part of the format; encoder and
// decoder share this string.
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// zlib's window bits for raw DEFLATE: a 32 KiB window, no header.
constexpr int kRawDeflateBits = -15;

int SextetOf(char c) {
  const size_t at = kAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// A line end after a pasted or piped link would otherwise be refused as a foreign character. White
// space inside the data is left alone and still fails to decode.
std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                           text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

bool IsFlightLink(std::string_view text) { return text.find(kMarker) != std::string_view::npos; }

std::string Base64UrlEncode(std::string_view bytes) {
  std::string out;
  // Rounded up to whole characters: 1 byte takes 2, 2 bytes take 3, 3 bytes take 4.
  out.reserve((bytes.size() * 4 + 2) / 3);
  uint32_t bits = 0;
  int held = 0;
  for (const char c : bytes) {
    bits = (bits << 8) | static_cast<uint8_t>(c);
    held += 8;
    while (held >= 6) {
      held -= 6;
      out += kAlphabet[(bits >> held) & 63u];
    }
  }
  // The last bits are moved to the top of a sextet and filled with zeros. The single byte 0xFF
  // gives 63 and then, from its two left-over bits, 48: "_w".
  if (held > 0) out += kAlphabet[(bits << (6 - held)) & 63u];
  return out;
}

// On false, `bytes` may hold a part of the data. "_w" gives 0xFF with four zero bits left over;
// "_x" leaves a one bit there and is refused, so a byte string has just one accepted spelling.
bool Base64UrlDecode(std::string_view text, std::string& bytes) {
  bytes.clear();
  if (text.size() % 4 == 1) return false;  // no whole byte ends there
  uint32_t bits = 0;
  int held = 0;
  for (const char c : text) {
    const int sextet = SextetOf(c);
    if (sextet < 0) return false;
    bits = (bits << 6) | static_cast<uint32_t>(sextet);
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes += static_cast<char>((bits >> held) & 0xFFu);
    }
  }
  // The bits left over are padding and must be zero.
  return (bits & ((1u << held) - 1)) == 0;
}

std::string FlightLinkFragment(std::string_view script) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kRawDeflateBits, 9, Z_DEFAULT_STRATEGY);
  // deflateBound needs the initialised stream, since its answer depends on the settings chosen
  // above.
  std::string packed(deflateBound(&stream, static_cast<uLong>(script.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(script.data()));
  stream.avail_in = static_cast<uInt>(script.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  deflate(&stream, Z_FINISH);  // the bound leaves room for all of it
  // The bound is usually larger than the result, so the unused tail is cut off before encoding.
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return std::string(kMarker) + Base64UrlEncode(packed);
}

Result<std::string> ScriptFromFlightLink(std::string_view link) {
  const size_t at = link.find(kMarker);
  if (at == std::string_view::npos) return UsageError("it has no #keys= part");
  std::string packed;
  if (!Base64UrlDecode(TrimEnd(link.substr(at + kMarker.size())), packed)) {
    return UsageError("what follows #keys= is not base64url");
  }
  z_stream stream{};
  if (inflateInit2(&stream, kRawDeflateBits) != Z_OK) return Failure("zlib cannot start");
  stream.next_in = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  std::array<char, 16384> chunk{};
  int status = Z_OK;
  std::string script;
  const char* why = nullptr;
  // Only Z_STREAM_END leaves this loop without a reason. Input that runs out first makes inflate
  // report Z_BUF_ERROR, as it does at once for a link with nothing after the marker.
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
    stream.avail_out = static_cast<uInt>(chunk.size());
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) {
      why = status == Z_BUF_ERROR ? "its data ends early" : "its data is not raw DEFLATE";
      break;
    }
    const size_t got = chunk.size() - stream.avail_out;
    // Checked before appending, so a short link that unpacks to something huge costs no more than
    // the limit and one chunk. A script of exactly the limit passes.
    if (script.size() + got > kLongestLinkedScript) {
      why = "its key script unpacks to more than 1 MiB";
      break;
    }
    script.append(chunk.data(), got);
  }
  // inflate stops at the end of the DEFLATE data and leaves any further bytes counted in avail_in.
  if (why == nullptr && stream.avail_in != 0) why = "there is data after its end";
  // The failures above break out instead of returning, so that zlib's state is freed here on those
  // paths too.
  inflateEnd(&stream);
  if (why != nullptr) return UsageError(why);
  return script;
}

Result<std::string> ReadFlightLink(std::string_view link) {
  Result<std::string> script = ScriptFromFlightLink(link);
  if (!script) return Within("the link cannot be read: ", std::move(script.error()));
  return script;
}

Result<std::vector<KeyEvent>> LoadKeySource(const std::string& source) {
  // The marker anywhere in the source makes it a link, so a path that contains it is not opened as
  // a file.
  if (!IsFlightLink(source)) return LoadKeyScript(source);
  Result<std::string> text = ReadFlightLink(source);
  if (!text) return Within("--keys: ", std::move(text.error()));
  return ParseKeyScript(*text, kLinkScriptName);
}

Result<std::string> FlightLinkOfScript(const std::string& source) {
  const std::string name = source == "-" ? "<stdin>" : source;
  Result<std::string> text = ReadBounded(source, kLongestLinkedScript);
  if (!text) {
    return Within("cannot read the key script " + PrintablePath(name) + ": ",
                  std::move(text.error()));
  }
  // The events are dropped: parsing only keeps a script with errors from becoming a link. What is
  // packed is the text as read.
  if (Result<std::vector<KeyEvent>> events = ParseKeyScript(*text, name); !events) {
    return tl::unexpected(std::move(events.error()));
  }
  return FlightLinkFragment(*text);
}

}  // namespace orbilux
