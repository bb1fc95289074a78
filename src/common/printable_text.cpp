/*
 * Walks the input one UTF-8 sequence at a time and turns each into a piece: the sequence itself, a
 * doubled backslash, or hex escapes of its bytes. A piece is added only if it fits whole, so no
 * escape is cut in half. The quoting functions wrap this result, and the path functions pick the
 * backslash handling by platform.
 */
#include "common/printable_text.h"

#include <cstdint>

#include "os/os.h"

namespace orbilux {

namespace {

// The length of the UTF-8 sequence at the start of `bytes` and its code point;
// 0 when it is not one (truncated, overlong, a surrogate or past U+10FFFF).
size_t DecodeUtf8(std::string_view bytes, uint32_t& point) {
  // Needs at least one byte; the loop in Printable sees to that.
  const auto lead = static_cast<uint8_t>(bytes[0]);
  size_t length = 0;
  uint32_t minimum = 0;
  if (lead < 0x80) {
    point = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, point = lead & 0x1Fu, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0Fu, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07u, minimum = 0x10000;
  } else {
    // Continuation bytes, C0 and C1 (only overlong forms) and leads above F4 (past U+10FFFF)
    // cannot begin a sequence.
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<uint8_t>(bytes[i]);
    if ((next & 0xC0) != 0x80) return 0;
    point = (point << 6) | (next & 0x3Fu);
  }
  // The lead byte alone does not rule out every bad value: E0 80 80 decodes to 0, below the
  // minimum 0x800, and is refused as overlong.
  if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return length;
}

bool Shows(uint32_t point) {
  if (point < 0x20 || (point >= 0x7F && point < 0xA0)) return false;
  if (point >= 0x200B && point <= 0x200F) return false;  // zero-width, direction marks
  if (point >= 0x2028 && point <= 0x202E) return false;  // separators, embeddings
  if (point >= 0x2060 && point <= 0x206F) return false;  // joiners, isolates
  return point != 0xFEFF;
}

}  // namespace

std::string Printable(std::string_view bytes, size_t limit, Backslash backslash) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  size_t characters = 0;
  while (!bytes.empty()) {
    uint32_t point = 0;
    size_t length = DecodeUtf8(bytes, point);
    std::string piece;
    if (length > 0 && point == '\\' && backslash == Backslash::Escaped) {
      piece = "\\\\";
    } else if (length > 0 && Shows(point)) {
      piece.assign(bytes.substr(0, length));
    } else {
      // A bad sequence uses up one byte only, so a valid character right after it is still
      // decoded. A valid but hidden one is escaped whole: U+200B becomes \xE2\x80\x8B, which
      // counts as 12 characters.
      if (length == 0) length = 1;
      for (size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<uint8_t>(bytes[i]);
        piece += "\\x";
        piece += kHex[byte >> 4];
        piece += kHex[byte & 15];
      }
    }
    // Each escape counts as the characters it shows; a character is one.
    const size_t width = piece.front() == '\\' ? piece.size() : 1;
    // The dots come on top of the limit, so a cut text can be up to three characters longer than
    // it.
    if (characters + width > limit) return shown + "...";
    characters += width;
    shown += piece;
    bytes.remove_prefix(length);
  }
  return shown;
}

std::string Quoted(std::string_view bytes) {
  std::string quoted(1, '"');
  quoted += Printable(bytes);
  quoted += '"';
  return quoted;
}

std::string PrintablePath(std::string_view path, size_t limit) {
  return Printable(path, limit, os::kBackslashSeparates ? Backslash::AsIs : Backslash::Escaped);
}

std::string QuotedPath(std::string_view path) {
  std::string quoted(1, '"');
  quoted += PrintablePath(path);
  quoted += '"';
  return quoted;
}

}  // namespace orbilux
