/*
 * Packs a key script into the "#keys=" part of a link and unpacks it again: raw DEFLATE by zlib,
 * then base64url without padding. PrintFlightLink reads and parses a script before
 * FlightLinkFragment packs it. LoadKeySource goes the other way: a source with the marker is
 * unpacked by ScriptFromFlightLink, and any other is loaded as a script file. Both directions hold
 * the script to kLongestLinkedScript bytes, and errors travel as text, where empty means success.
 */
#include "platform/replay/flight_link.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/replay/key_script.h"

namespace orbilux {
namespace {

constexpr std::string_view kMarker = "#keys=";
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// zlib's window bits for raw DEFLATE: a 32 KiB window, no header.
constexpr int kRawDeflateBits = -15;

// Gives -1 for a character outside the alphabet. That includes '=', so padded base64 is refused.
int SextetOf(char c) {
  const size_t at = kAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                           text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

// The whole of a file, or of standard input for "-". Returns an empty text or
// why it cannot be read.
std::string ReadWhole(const std::string& source, std::string& text) {
  text.clear();
  const bool standardInput = source == "-";
  FILE* file = standardInput ? stdin : std::fopen(source.c_str(), "rb");
  if (file == nullptr) return std::strerror(errno);
  std::array<char, 4096> chunk{};
  size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0)
    text.append(chunk.data(), got);
  const bool failed = std::ferror(file) != 0;
  // Kept before fclose, which may change errno.
  const int error = errno;
  if (!standardInput) std::fclose(file);
  return failed ? std::strerror(error) : std::string();
}

}  // namespace

bool IsFlightLink(std::string_view text) { return text.find(kMarker) != std::string_view::npos; }

std::string Base64UrlEncode(std::string_view bytes) {
  std::string out;
  // Four characters for three bytes, rounded up: 1 byte needs 2 characters, 2 need 3 and 3 need 4.
  out.reserve((bytes.size() * 4 + 2) / 3);
  // Used-up bits stay above the `held` low ones; they are masked off on reading and finally
  // shifted out of the unsigned word.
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
  // The last bits are filled up with zeros on the right: the single byte 0xFF gives 111111 and
  // then 11 followed by 0000, which is "_w".
  if (held > 0) out += kAlphabet[(bits << (6 - held)) & 63u];
  return out;
}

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
  std::string packed(deflateBound(&stream, static_cast<uLong>(script.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(script.data()));
  stream.avail_in = static_cast<uInt>(script.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  deflate(&stream, Z_FINISH);  // the bound leaves room for all of it
  // The bound is an upper limit, so the string is cut to the length deflate really produced.
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return std::string(kMarker) + Base64UrlEncode(packed);
}

std::string ScriptFromFlightLink(std::string_view link, std::string& script) {
  script.clear();
  const size_t at = link.find(kMarker);
  if (at == std::string_view::npos) return "it has no #keys= part";
  std::string packed;
  // A newline or blank after a pasted link would otherwise be refused as outside the alphabet.
  if (!Base64UrlDecode(TrimEnd(link.substr(at + kMarker.size())), packed)) {
    return "what follows #keys= is not base64url";
  }
  z_stream stream{};
  if (inflateInit2(&stream, kRawDeflateBits) != Z_OK) return "zlib cannot start";
  stream.next_in = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  std::array<char, 16384> chunk{};
  int status = Z_OK;
  std::string why;
  // Each turn offers an empty 16 KiB chunk. The chunk that comes with Z_STREAM_END is still
  // appended before the loop ends, while input that runs out earlier ends in Z_BUF_ERROR.
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
    stream.avail_out = static_cast<uInt>(chunk.size());
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) {
      why = status == Z_BUF_ERROR ? "its data ends early" : "its data is not raw DEFLATE";
      break;
    }
    const size_t got = chunk.size() - stream.avail_out;
    // Tested before appending, so a small link that expands enormously cannot grow the script past
    // the limit.
    if (script.size() + got > kLongestLinkedScript) {
      why = "its key script unpacks to more than 1 MiB";
      break;
    }
    script.append(chunk.data(), got);
  }
  if (why.empty() && stream.avail_in != 0) why = "there is data after its end";
  inflateEnd(&stream);
  // A failure leaves no half-unpacked script behind.
  if (!why.empty()) script.clear();
  return why;
}

std::string LoadKeySource(const std::string& source, std::vector<KeyEvent>& events) {
  events.clear();
  // The marker decides, so a file whose path contains "#keys=" cannot be loaded by its name here.
  if (!IsFlightLink(source)) return LoadKeyScript(source, events);
  std::string text;
  if (const std::string why = ScriptFromFlightLink(source, text); !why.empty()) {
    return "orbilux: --keys: the link cannot be read: " + why;
  }
  return ParseKeyScript(text, "link", events);
}

// Returns 0 when the link is printed, 2 when the script cannot be read or used, and 1 when
// standard output cannot be written.
int PrintFlightLink(const std::string& source) {
  std::string text;
  const std::string why = ReadWhole(source, text);
  if (!why.empty()) {
    std::fprintf(stderr, "orbilux: cannot read the key script %s: %s\n", source.c_str(),
                 why.c_str());
    return 2;
  }
  if (text.size() > kLongestLinkedScript) {
    std::fprintf(stderr, "orbilux: the key script %s is longer than a link may carry (1 MiB)\n",
                 source.c_str());
    return 2;
  }
  // The events are not used further: parsing only makes sure that the link will carry a script
  // that loads.
  std::vector<KeyEvent> events;
  const std::string bad = ParseKeyScript(text, source == "-" ? "<stdin>" : source, events);
  if (!bad.empty()) {
    std::fprintf(stderr, "%s\n", bad.c_str());
    return 2;
  }
  const std::string fragment = FlightLinkFragment(text);
  // Flushed here because a full disk may show only when the buffer is written out.
  const bool written =
      std::fprintf(stdout, "%s\n", fragment.c_str()) > 0 && std::fflush(stdout) == 0;
  return written ? 0 : 1;
}

}  // namespace orbilux
