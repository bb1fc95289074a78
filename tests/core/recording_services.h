// A services double that records every call as a line of text, with a
// scripted keyboard and tick byte.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "state/pc_services.h"

namespace orbilux::testing {

// Stands in for the machine: each call appends one line to `calls` in call order, while key and
// tick reads also take their answers from queues the test fills beforehand. An empty queue gives a
// fixed answer instead of blocking, so a script may be shorter than the run.
class RecordingServices : public PcServices {
 public:
  std::vector<std::string> calls;
  // Both key reads take from this one queue, so a key used by one is gone for the other.
  std::deque<KeyText> keys;   // what ReadKeyNoWait / ReadKeyWait give, in order
  std::deque<uint8_t> ticks;  // what ReadTickByte gives; 0 when empty
  bool recordLines = true;    // set false to keep long runs small
  bool ended = false;

  void SelectScreen(ScreenMode mode, int16_t active, int16_t visible) override {
    Log("SelectScreen " + std::string(mode == ScreenMode::Graphics ? "graphics" : "text") + " " +
        std::to_string(active) + " " + std::to_string(visible));
  }
  void SetTextColour(int16_t colour) override { Log("SetTextColour " + std::to_string(colour)); }
  void ClearScreen() override { Log("ClearScreen"); }
  void LocateCursor(int16_t row, int16_t column) override {
    Log("LocateCursor " + std::to_string(row) + " " + std::to_string(column));
  }
  void PrintText(std::string_view text, bool lineEnd) override {
    // The text is logged unescaped between quotes; "HI" with a line end becomes PrintText "HI"
    // end.
    Log("PrintText \"" + std::string(text) + "\"" + (lineEnd ? " end" : ""));
  }
  void SetLineFirstPoint(int32_t x, int32_t y) override {
    if (recordLines) Log("First " + std::to_string(x) + " " + std::to_string(y));
  }
  void SetLineSecondPoint(int32_t x, int32_t y) override {
    if (recordLines) Log("Second " + std::to_string(x) + " " + std::to_string(y));
  }
  void DrawLine(int16_t colour, int16_t pattern, int16_t shape) override {
    if (recordLines)
      Log("DrawLine " + std::to_string(colour) + " " + std::to_string(pattern) + " " +
          std::to_string(shape));
  }
  char ReadKeyWait(int16_t count) override {
    Log("ReadKeyWait " + std::to_string(count));
    if (keys.empty()) return ' ';
    const KeyText key = keys.front();
    keys.pop_front();
    // A key whose length is not 1 is still taken from the queue but comes back as '\0'.
    return key.length == 1 ? key.chars[0] : '\0';
  }
  KeyText ReadKeyNoWait() override {
    Log("ReadKeyNoWait");
    if (keys.empty()) return KeyText::None();
    const KeyText key = keys.front();
    keys.pop_front();
    return key;
  }
  uint8_t ReadTickByte() override {
    Log("ReadTickByte");
    if (ticks.empty()) return 0;
    const uint8_t tick = ticks.front();
    ticks.pop_front();
    return tick;
  }
  bool InVerticalRetrace() override {
    Log("InVerticalRetrace");
    // The answer never changes, so a loop waiting for the retrace to begin ends at once, while one
    // waiting for it to finish would not end.
    return true;
  }
  void EndProgram() override {
    Log("EndProgram");
    // Control returns to the caller here, so code under test runs on after the call; tests look at
    // this flag.
    ended = true;
  }

  // The recorded calls whose text starts with `prefix`.
  std::vector<std::string> Matching(const std::string& prefix) const {
    // Matches are copied in call order; "ReadKey" finds both kinds of key read, and an empty
    // prefix finds every call.
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }

 private:
  void Log(std::string line) { calls.push_back(std::move(line)); }
};

}  // namespace orbilux::testing
