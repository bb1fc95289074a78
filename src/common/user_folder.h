// Where the program keeps a user's files, by the XDG base directories.
#pragma once

#include <string>
#include <string_view>

namespace orbilux {

// DIR/orbilux where the base directory's variable (`xdgDir`) is set, else
// HOME/`homeDefault`/orbilux; empty when neither is known. nullptr and the
// empty text count as unset, and so does a relative path in `xdgDir`, as the
// XDG rules say: it would name another folder in every working directory.
inline std::string UserFolder(const char* xdgDir, const char* home, std::string_view homeDefault) {
  const auto set = [](const char* value) { return value != nullptr && value[0] != '\0'; };
  if (set(xdgDir) && xdgDir[0] == '/') return std::string(xdgDir) + "/orbilux";
  if (set(home)) return std::string(home) + "/" + std::string(homeDefault) + "/orbilux";
  return {};
}

// The file `name` in UserFolder; empty when that is.
inline std::string UserFile(const char* xdgDir, const char* home, std::string_view homeDefault,
                            std::string_view name) {
  std::string folder = UserFolder(xdgDir, home, homeDefault);
  if (!folder.empty()) {
    folder += '/';
    folder += name;
  }
  return folder;
}

}  // namespace orbilux
