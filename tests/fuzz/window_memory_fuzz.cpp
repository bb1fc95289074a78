// Any bytes as the remembered window's file: the reader must neither crash
// nor overflow, a size it takes is whole and within its bounds, and what it
// read is written so that it reads back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config/window_memory.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orbilux;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const WindowMemory read = WindowMemoryOfText(text, "fuzz.conf");
  // Both sides or neither.
  Require((read.width == 0) == (read.height == 0));
  Require(read.width >= 0 && read.width <= 32768 && read.height >= 0 && read.height <= 32768);
  Require(read.fullscreenKnown || !read.fullscreen);
  WindowMemory kept = read;
  kept.fullscreenKnown = true;  // the file written always says
  Require(WindowMemoryOfText(WindowMemoryText(read), "fuzz.conf") == kept);
  return 0;
}
