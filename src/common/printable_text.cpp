/*
 * Turns arbitrary bytes into text fit for a one-line message. Printable walks its input one UTF-8
 * character at a time and makes a piece of each, as it stands or escaped, which joins the result
 * whole or not at all. The quoting and path functions build on it, adding only the quotes or the
 * choice of how a backslash shows.
 */
#include "common/printable_text.h"

#include <cstdint>

#include "common/utf8.h"
#include "os/os.h"

namespace orbilux {

namespace {

bool Shows(char32_t point) {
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
    char32_t point = 0;
    size_t length = DecodeUtf8(bytes, point);
    std::string piece;
    if (length > 0 && point == '\\' && backslash == Backslash::Escaped) {
      piece = "\\\\";
    } else if (length > 0 && Shows(point)) {
      piece.assign(bytes.substr(0, length));
    } else {
      // A malformed start is escaped as one byte, so the loop moves on and decoding resumes at the
      // next byte.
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
    // Tested before the piece is added, so no escape is split: U+200B, shown as \xE2\x80\x8B,
    // needs 12 free places. The dots come on top of the limit.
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
