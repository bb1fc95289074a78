#include "config/window_memory.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/printable_text.h"
#include "config/config_file.h"
#include "keys/output_file.h"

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

WindowMemory WindowMemoryOfText(std::string_view text, std::string_view fileName) {
  WindowMemory memory;
  std::vector<SettingLine> lines;
  // The lines before a bad one still count.
  static_cast<void>(ReadSettingLines(text, fileName, lines));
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

std::string WindowMemoryText(const WindowMemory& memory) {
  std::string text = "# The window as orbilux last left it (remember-window = true).\n";
  if (memory.width > 0 && memory.height > 0) {
    text += "width = " + std::to_string(memory.width) +
            "\nheight = " + std::to_string(memory.height) + "\n";
  }
  text += memory.fullscreen ? "fullscreen = true\n" : "fullscreen = false\n";
  return text;
}

Result<WindowMemory> ReadWindowMemory(const std::string& path) {
  const Result<FileText> file = ReadSmallFile(path, kLargestFile);
  if (!file) {
    return Failure("the remembered window is left out: cannot read " + PrintablePath(path, 200) +
                   ": " + file.error().message);
  }
  if (file->missing) return WindowMemory{};
  return WindowMemoryOfText(file->text, path);
}

// Written as every output is: into a temporary file beside it, renamed over
// it once complete, so that a run that dies meanwhile leaves the last one.
Status WriteWindowMemory(const std::string& path, const WindowMemory& memory) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (error) {
    return Failure("cannot write the remembered window " + PrintablePath(path) + ": " +
                   error.message());
  }
  OutputFile file;
  if (Status opened = file.Open(path, "the remembered window", OtherFiles::Refuse); !opened) {
    return opened;
  }
  const std::string text = WindowMemoryText(memory);
  static_cast<void>(file.Write(text.data(), text.size()));
  return file.Commit();
}

}  // namespace orbilux
