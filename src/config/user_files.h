// The files the program keeps of its own in the user's folders: the settings
// file it reads and the window's remembered state it reads and writes. The
// manual's FILES names each (tests/package/man_files.sh checks it).
#pragma once

#include <array>
#include <string_view>

#include "os/os.h"

namespace orbilux {

struct UserFileRow {
  os::UserFolderKind folder = os::UserFolderKind::Settings;
  std::string_view name{};
};

inline constexpr UserFileRow kSettingsFile{os::UserFolderKind::Settings, "orbilux.conf"};
inline constexpr UserFileRow kWindowMemoryFile{os::UserFolderKind::State, "window.conf"};
inline constexpr std::array kUserFiles = {kSettingsFile, kWindowMemoryFile};

}  // namespace orbilux
