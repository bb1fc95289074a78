// Prints the files the program keeps of its own in the user's folders, each
// way this system finds them, one a line ("$XDG_CONFIG_HOME/orbilux/
// orbilux.conf", then "~/.config/orbilux/orbilux.conf"): what the manual's
// FILES must name.
#include "config/user_files.h"

#include <cstdio>
#include <string>
#include <string_view>

int main() {
  constexpr std::string_view kElse = ", else ";
  for (const orbilux::UserFileRow& file : orbilux::kUserFiles) {
    const std::string text = orbilux::os::UserFileText(file.folder, file.name);
    std::string_view rest = text;
    for (size_t cut = rest.find(kElse); cut != std::string_view::npos; cut = rest.find(kElse)) {
      std::printf("%.*s\n", static_cast<int>(cut), rest.data());
      rest.remove_prefix(cut + kElse.size());
    }
    std::printf("%.*s\n", static_cast<int>(rest.size()), rest.data());
  }
  return 0;
}
