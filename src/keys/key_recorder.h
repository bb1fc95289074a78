// Records what a run's keyboard gave the demo, as a key script: every key the
// type-ahead buffer took, with the frame whose read waits for it (0 for the
// start prompt). Replaying the script headless gives the same flight.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "keys/key_script.h"
#include "keys/output_file.h"
#include "pc/emulated_pc.h"
#include "pc/key_buffer.h"

namespace orbilux {

// The word a key script writes for a key; KeyFromName or the nul:/char: forms
// read it back as the same key.
std::string KeyScriptWord(KeyText key);

class KeyRecorder final : public KeyListener {
 public:
  // Starts listening to the PC's type-ahead buffer; stops when destroyed.
  // Keeps the first `most` keys; later ones are left out.
  explicit KeyRecorder(EmulatedPc& pc, size_t most = SIZE_MAX);
  ~KeyRecorder() override;
  KeyRecorder(const KeyRecorder&) = delete;
  KeyRecorder& operator=(const KeyRecorder&) = delete;

  void KeyEntered(KeyText key) override;

  const std::vector<KeyEvent>& Events() const { return events_; }
  // True once a key came that was left out.
  bool LeftOut() const { return leftOut_; }

  // The whole script: a comment naming the program version and the retrace
  // rate, then one "FRAME KEY" line per key in the order the buffer took them.
  std::string ScriptText(std::string_view version, double refreshHz) const;
  // Writes ScriptText to `out`, opened, and finishes it (committing is the
  // caller's). A Failure says why it cannot.
  Status WriteScript(OutputFile& out, std::string_view version, double refreshHz) const;
  // Writes ScriptText to `path` and puts it in place. A Failure says why it
  // cannot.
  Status WriteScript(const std::string& path, std::string_view version, double refreshHz) const;

 private:
  EmulatedPc& pc_;
  size_t most_;
  bool leftOut_ = false;
  std::vector<KeyEvent> events_;
};

}  // namespace orbilux
