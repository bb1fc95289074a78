// The window's size and fullscreen state kept from one run for the next,
// when the user asks for it (remember-window = true). Kept apart from the
// settings file, which stays the user's own: in
// $XDG_STATE_HOME/orbilux/window.conf, else ~/.local/state/orbilux/window.conf,
// as "name = value" lines.
#pragma once

#include <string>
#include <string_view>

#include "common/error.h"

namespace orbilux {

struct WindowMemory {
  int width = 0;  // 0: not known
  int height = 0;
  bool fullscreen = false;
  bool fullscreenKnown = false;  // the file said
  friend bool operator==(const WindowMemory&, const WindowMemory&) = default;
};

// What the file holds; a missing file, or a line that is not understood,
// leaves the fields it would set as they were. A file that cannot be read
// (not a regular file, too large) is refused: the caller warns and goes on
// without it.
Result<WindowMemory> ReadWindowMemory(const std::string& path);

// What a file of `text` holds, as ReadWindowMemory reads it; `fileName`
// names it in the reading of its lines.
WindowMemory WindowMemoryOfText(std::string_view text, std::string_view fileName);

// The file's text for `memory`, which WindowMemoryOfText reads back as it is
// (a size only where both sides are known).
std::string WindowMemoryText(const WindowMemory& memory);

// Writes the file (and its folder), put in place only once complete. A
// Failure says "cannot write the remembered window PATH: why".
Status WriteWindowMemory(const std::string& path, const WindowMemory& memory);

}  // namespace orbilux
