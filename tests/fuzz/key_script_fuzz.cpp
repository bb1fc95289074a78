// Any bytes as a key script: the parser must neither crash nor overflow, a
// script it takes must be in frame order within the frame bound, and a
// refusal must be one printable line that is not too long to read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "keys/key_replay.h"
#include "keys/key_script.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orbilux;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Result<std::vector<KeyEvent>> parsed = ParseKeyScript(text, "fuzz.keys");
  if (!parsed) {
    const std::string& why = parsed.error().message;
    Require(parsed.error().kind == ErrorKind::Usage);
    Require(why.starts_with("fuzz.keys:"));
    // The file name, a line number and the reason with two cut words in it.
    Require(why.size() < 400);
    for (const char c : why) {
      const auto byte = static_cast<uint8_t>(c);
      Require(byte >= 0x20 && byte != 0x7F);
    }
    return 0;
  }
  const std::vector<KeyEvent>& events = *parsed;
  for (const KeyEvent& event : events) Require(event.frame >= 0 && event.frame <= kLastFrame);
  Require(std::is_sorted(events.begin(), events.end(),
                         [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; }));
  if (const std::optional<int64_t> quit = QuitFrame(events)) {
    Require(*quit >= 1 && *quit <= kLastFrame + static_cast<int64_t>(events.size()));
  }
  return 0;
}
