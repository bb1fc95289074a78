// UTF-8, the one codec of the program: encoding a code point, decoding a
// byte at a time (typed text arrives so) or the character at the start of
// some bytes. Overlong forms, surrogates, points past U+10FFFF and cut-off
// characters are malformed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orbilux {

inline constexpr size_t kMostUtf8Bytes = 4;

// Writes `point` (a Unicode scalar value) as UTF-8 to `out`, which has room
// for kMostUtf8Bytes; returns the bytes written.
constexpr size_t EncodeUtf8(char32_t point, char* out) {
  const auto p = static_cast<uint32_t>(point);
  if (p < 0x80) {
    out[0] = static_cast<char>(p);
    return 1;
  }
  if (p < 0x800) {
    out[0] = static_cast<char>(0xC0u | p >> 6);
    out[1] = static_cast<char>(0x80u | (p & 0x3Fu));
    return 2;
  }
  if (p < 0x10000) {
    out[0] = static_cast<char>(0xE0u | p >> 12);
    out[1] = static_cast<char>(0x80u | (p >> 6 & 0x3Fu));
    out[2] = static_cast<char>(0x80u | (p & 0x3Fu));
    return 3;
  }
  out[0] = static_cast<char>(0xF0u | p >> 18);
  out[1] = static_cast<char>(0x80u | (p >> 12 & 0x3Fu));
  out[2] = static_cast<char>(0x80u | (p >> 6 & 0x3Fu));
  out[3] = static_cast<char>(0x80u | (p & 0x3Fu));
  return 4;
}

// UTF-8, a byte at a time.
class Utf8Decoder {
 public:
  static constexpr char32_t kMore = 0xFFFFFFFF;  // the character goes on
  static constexpr char32_t kBad = 0xFFFD;

  // Gives the code point `byte` ends, kMore, or kBad for a malformed
  // character. A byte that cannot go on with the character begun ends it
  // as kBad and sets `again`: that byte must be given again.
  char32_t Take(uint8_t byte, bool& again) {
    const char32_t point = Step(byte, again);
    return point == kMalformed ? kBad : point;
  }
  bool Pending() const { return needed_ > 0; }
  void Reset() { needed_ = 0; }

 private:
  friend size_t DecodeUtf8(std::string_view bytes, char32_t& point);
  // What Step gives for a malformed character (a U+FFFD typed is none).
  static constexpr char32_t kMalformed = 0xFFFFFFFE;
  char32_t Step(uint8_t byte, bool& again);

  char32_t point_ = 0;
  char32_t least_ = 0;
  int needed_ = 0;
};

// The character at the start of `bytes` (not empty): its length, its code
// point in `point`; 0 when it is malformed or cut off by the end of `bytes`.
size_t DecodeUtf8(std::string_view bytes, char32_t& point);

// Decodes one code point of the NUL-ended `text`, moves `text` past it;
// kBad for a malformed sequence.
char32_t NextCodePoint(const char*& text);

}  // namespace orbilux
