/*
 * Records the keys the emulated PC reports, each with its frame number, and writes them as a
 * script of one "frame word" line per key. The recorder is the PC's key listener from construction
 * to destruction, so the PC must outlive it. Events stay in memory in arrival order until a
 * WriteScript call turns them into text.
 */
#include "keys/key_recorder.h"

#include <algorithm>
#include <string_view>

#include "common/decimal_text.h"
#include "keys/output_file.h"

namespace orbilux {

namespace {

// Room for a long flight's keys before the first allocation after start-up.
constexpr size_t kReservedEvents = 8192;

// A word and a number after it ("f3", "nul:59"), appended to the word's own
// string rather than joined by operator+.
std::string NumberedWord(std::string_view word, int number) {
  std::string text(word);
  text += std::to_string(number);
  return text;
}

}  // namespace

std::string KeyScriptWord(KeyText key) {
  if (key.length == 0) return {};
  if (key.length == 2) {
    // In a two-character key the second character carries the scan code; the first is not looked
    // at.
    const auto code = static_cast<uint8_t>(key.chars[1]);
    switch (code) {
      case scan::kUp: return "up";
      case scan::kDown: return "down";
      case scan::kLeft: return "left";
      case scan::kRight: return "right";
      default: break;
    }
    // Ten consecutive codes map to f1 to f10: kF1 + 2 gives "f3". Codes outside the named ranges
    // fall through to "nul:" with their number.
    if (code >= scan::kF1 && code < scan::kF1 + 10) return NumberedWord("f", code - scan::kF1 + 1);
    if (code >= scan::kAltF1 && code < scan::kAltF1 + 10) {
      return NumberedWord("alt-f", code - scan::kAltF1 + 1);
    }
    return NumberedWord("nul:", code);
  }
  // Unsigned, so that a byte above 127 is written as "char:200" and not as a negative number.
  const auto c = static_cast<uint8_t>(key.chars[0]);
  switch (c) {
    case '\r': return "enter";
    case 27: return "esc";
    case ' ': return "space";
    case '\t': return "tab";
    case '\b': return "backspace";
    default: break;
  }
  if (c > ' ' && c < 127) return std::string(1, static_cast<char>(c));
  return NumberedWord("char:", c);
}

KeyRecorder::KeyRecorder(EmulatedPc& pc, size_t most) : pc_(pc), most_(most) {
  // A cap below the usual reserve wins: with most at 100, room is made for 100 events.
  events_.reserve(std::min(kReservedEvents, most));
  pc_.Keys().SetListener(this);
}

KeyRecorder::~KeyRecorder() { pc_.Keys().SetListener(nullptr); }

void KeyRecorder::KeyEntered(KeyText key) {
  // Once full, later keys are dropped and the flag is set, so what is kept is the unbroken start
  // of the run.
  if (events_.size() >= most_) {
    leftOut_ = true;
    return;
  }
  events_.push_back(KeyEvent{pc_.KeyFrame(), key});
}

std::string KeyRecorder::ScriptText(std::string_view version, double refreshHz) const {
  std::string text = "# orbilux " + std::string(version) + ", " + SixDigits(refreshHz) +
                     " retraces a second: the keys as the demo read them.\n"
                     "# Replayed, the flight is the same frame for frame; the frame-rate\n"
                     "# readout may differ where the recorded run missed retraces.\n";
  for (const KeyEvent& event : events_) {
    text += std::to_string(event.frame);
    text += ' ';
    text += KeyScriptWord(event.key);
    text += '\n';
  }
  return text;
}

Status KeyRecorder::WriteScript(OutputFile& out, std::string_view version, double refreshHz) const {
  const std::string text = ScriptText(version, refreshHz);
  // A failed write returns the file's own outcome and skips Finish.
  if (!out.Write(text.data(), text.size())) return out.Outcome();
  return out.Finish();
}

Status KeyRecorder::WriteScript(const std::string& path, std::string_view version,
                                double refreshHz) const {
  OutputFile out;
  if (Status opened = out.Open(path, "the key script"); !opened) return opened;
  if (Status written = WriteScript(out, version, refreshHz); !written) return written;
  // Reached only when opening, writing and finishing all succeeded; an earlier error returns
  // without committing.
  return out.Commit();
}

}  // namespace orbilux
