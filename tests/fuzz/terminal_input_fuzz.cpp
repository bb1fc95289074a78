// Any bytes from the terminal, in any pieces: the input parser must neither
// crash nor read or write out of bounds, every key it gives must be a key text
// the PC can hold, and what it holds is given up after a few timeouts.
#include <cstddef>
#include <cstdint>

#include "hosts/terminal/input_parser.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

class CheckingSink final : public orbilux::TerminalEventSink {
 public:
  void OnEvent(const orbilux::TerminalEvent& event) override {
    if (event.kind == orbilux::TerminalEvent::Kind::Key) {
      Require(event.key.length >= 1 && event.key.length <= 2);
      // The PC gives NUL only before a scan code.
      Require(event.key.length == 2 || event.key.chars[0] != 0);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte cuts the rest into reads of 1 to 16 bytes, as a slow link
  // might deliver them; a piece of length 0 is a timeout before one byte.
  const uint8_t cut = data[0];
  ++data;
  --size;
  orbilux::TerminalInputParser parser;
  CheckingSink sink;
  size_t piece = 0;
  while (size > 0) {
    size_t length = static_cast<size_t>(cut >> (piece % 4)) % 17;
    ++piece;
    if (length == 0) {
      parser.Expire(sink);
      length = 1;
    }
    const size_t take = length < size ? length : size;
    parser.Feed(data, take, sink);
    data += take;
    size -= take;
  }
  // What is held is given up within a few timeouts, not kept for ever.
  for (int i = 0; i < 4 && parser.Waiting(); ++i) parser.Expire(sink);
  Require(!parser.Waiting());
  return 0;
}
