/*
 * Decodes UTF-8 through one state machine, Step, which gathers a character's bits over several
 * calls. DecodeUtf8 calls it directly, to tell a malformed character from a real U+FFFD, while
 * NextCodePoint goes through Take.
 */
#include "common/utf8.h"

namespace orbilux {

char32_t Utf8Decoder::Step(uint8_t byte, bool& again) {
  again = false;
  if (needed_ > 0) {
    if ((byte & 0xC0) != 0x80) {
      needed_ = 0;
      again = true;
      return kMalformed;
    }
    // Six bits join per byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
    point_ = point_ << 6 | (byte & 0x3Fu);
    if (--needed_ > 0) return kMore;
    const bool surrogate = point_ >= 0xD800 && point_ <= 0xDFFF;
    // The bound catches overlong forms: C0 80 yields 0, below 0x80.
    return point_ < least_ || surrogate || point_ > 0x10FFFF ? kMalformed : point_;
  }
  if (byte < 0x80) return byte;
  if ((byte & 0xE0) == 0xC0) {
    point_ = byte & 0x1Fu;
    needed_ = 1;
    least_ = 0x80;
  } else if ((byte & 0xF0) == 0xE0) {
    point_ = byte & 0x0Fu;
    needed_ = 2;
    least_ = 0x800;
  } else if ((byte & 0xF8) == 0xF0) {
    point_ = byte & 0x07u;
    needed_ = 3;
    least_ = 0x10000;
  } else {
    return kMalformed;
  }
  return kMore;
}

size_t DecodeUtf8(std::string_view bytes, char32_t& point) {
  Utf8Decoder decoder;
  for (size_t i = 0; i < bytes.size(); ++i) {
    bool again = false;
    const char32_t taken = decoder.Step(static_cast<uint8_t>(bytes[i]), again);
    if (taken == Utf8Decoder::kMore) continue;
    if (taken == Utf8Decoder::kMalformed) return 0;
    point = taken;
    return i + 1;
  }
  return 0;
}

char32_t NextCodePoint(const char*& text) {
  Utf8Decoder decoder;
  while (true) {
    bool again = false;
    const char32_t point = decoder.Take(static_cast<uint8_t>(*text), again);
    // A NUL that cuts a character short is not passed, so the next call returns it as 0.
    if (!again) ++text;
    if (point != Utf8Decoder::kMore) return point;
  }
}

}  // namespace orbilux
