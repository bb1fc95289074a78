// Bytes from a file or the command line, made safe to show in a message on a
// terminal: nothing in them can move the cursor, retitle the window or hide.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orbilux {

inline constexpr size_t kShownWordLimit = 60;
// A whole reason a library gives, as it gives it.
inline constexpr size_t kShownReasonLimit = 240;

// `bytes` as printable UTF-8: control characters (C0, DEL, C1), bytes that are
// not UTF-8, and invisible format characters (zero-width spaces, direction
// marks, the byte order mark) become \xNN for each of their bytes, and a
// backslash becomes "\\". A text longer than `limit` characters as shown is cut
// there and ends in "...".
// Backslash::AsIs shows a backslash as itself instead.
enum class Backslash { Escaped, AsIs };
std::string Printable(std::string_view bytes, size_t limit = kShownWordLimit,
                      Backslash backslash = Backslash::Escaped);

// Printable(`bytes`) in double quotes, as messages show a word.
std::string Quoted(std::string_view bytes);

// A path as messages show it: as Printable, but where a backslash separates
// folders (Windows) it shows once, so the path reads as the user wrote it.
std::string PrintablePath(std::string_view path, size_t limit = kShownWordLimit);
// PrintablePath(`path`) in double quotes.
std::string QuotedPath(std::string_view path);

}  // namespace orbilux
