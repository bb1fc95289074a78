#include "config/window_memory.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "common/user_folder.h"
#include "config/config_file.h"

namespace orbilux {

namespace {

// The largest window side taken from the file.
constexpr int kLargestSide = 32768;

bool ReadSide(const std::string& text, int& side) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || value < 1 || value > kLargestSide) return false;
  side = static_cast<int>(value);
  return true;
}

}  // namespace

std::string WindowMemoryPath(const char* xdgStateHome, const char* home) {
  return UserFile(xdgStateHome, home, ".local/state", "window.conf");
}

WindowMemory ReadWindowMemory(const std::string& path) {
  WindowMemory memory;
  std::ifstream in(path, std::ios::binary);
  if (!in) return memory;
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<ConfigLine> lines;
  ReadConfigLines(text, path, lines);  // the lines before a bad one still count
  WindowMemory read;
  bool haveWidth = false, haveHeight = false;
  for (const ConfigLine& line : lines) {
    const CLI::ConfigItem& item = line.item;
    if (item.inputs.size() != 1) continue;
    const std::string& value = item.inputs.front();
    if (item.name == "width") haveWidth = ReadSide(value, read.width);
    if (item.name == "height") haveHeight = ReadSide(value, read.height);
    if (item.name == "fullscreen" && (value == "true" || value == "false")) {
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

std::string WriteWindowMemory(const std::string& path, const WindowMemory& memory) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (error) return "cannot write " + path + ": " + error.message();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return "cannot write " + path + ": " + std::strerror(errno);
  std::fprintf(file, "# The window as orbilux last left it (remember-window = true).\n");
  if (memory.width > 0 && memory.height > 0) {
    std::fprintf(file, "width = %d\nheight = %d\n", memory.width, memory.height);
  }
  std::fprintf(file, "fullscreen = %s\n", memory.fullscreen ? "true" : "false");
  const bool failed = std::fflush(file) != 0 || std::ferror(file) != 0;
  const int flushError = errno;
  const bool closeFailed = std::fclose(file) != 0;
  if (failed) return "cannot write " + path + ": " + std::strerror(flushError);
  if (closeFailed) return "cannot write " + path + ": " + std::strerror(errno);
  return {};
}

}  // namespace orbilux
