#include "config/window_memory.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/printable_text.h"
#include "common/user_folder.h"
#include "config/config_file.h"

namespace orbilux {

namespace {

// The largest window side taken from the file.
constexpr int kLargestSide = 32768;
// The file holds three short lines.
constexpr size_t kLargestFile = 64 * 1024;

bool ReadSide(const std::string& text, int& side) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || value < 1 || value > kLargestSide) return false;
  side = static_cast<int>(value);
  return true;
}

}  // namespace

std::string WindowMemoryPath(const char* xdgStateHome, const char* home) {
  return UserFile(AbsoluteOrNone(xdgStateHome), home, ".local/state", "window.conf");
}

Result<WindowMemory> ReadWindowMemory(const std::string& path) {
  WindowMemory memory;
  const Result<FileText> file = ReadSmallFile(path, kLargestFile);
  if (!file) {
    return Failure("the remembered window is left out: cannot read " + Printable(path, 200) + ": " +
                   file.error().message);
  }
  if (file->missing) return memory;
  std::vector<SettingLine> lines;
  // The lines before a bad one still count.
  static_cast<void>(ReadSettingLines(file->text, path, lines));
  WindowMemory read;
  bool haveWidth = false, haveHeight = false;
  for (const SettingLine& line : lines) {
    const std::string& value = line.value;
    if (line.name == "width") haveWidth = ReadSide(value, read.width);
    if (line.name == "height") haveHeight = ReadSide(value, read.height);
    if (line.name == "fullscreen" && (value == "true" || value == "false")) {
      memory.fullscreen = value == "true";
      memory.fullscreenKnown = true;
    }
  }
  // A size counts only whole.
  if (haveWidth && haveHeight) {
    memory.width = read.width;
    memory.height = read.height;
  }
  return memory;
}

Status WriteWindowMemory(const std::string& path, const WindowMemory& memory) {
  const std::string cannot = "cannot write " + Printable(path, 200) + ": ";
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (error) return Failure(cannot + error.message());
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return Failure(cannot + std::strerror(errno));
  std::fprintf(file, "# The window as orbilux last left it (remember-window = true).\n");
  if (memory.width > 0 && memory.height > 0) {
    std::fprintf(file, "width = %d\nheight = %d\n", memory.width, memory.height);
  }
  std::fprintf(file, "fullscreen = %s\n", memory.fullscreen ? "true" : "false");
  const bool failed = std::fflush(file) != 0 || std::ferror(file) != 0;
  const int flushError = errno;
  const bool closeFailed = std::fclose(file) != 0;
  if (failed) return Failure(cannot + std::strerror(flushError));
  if (closeFailed) return Failure(cannot + std::strerror(errno));
  return {};
}

}  // namespace orbilux
