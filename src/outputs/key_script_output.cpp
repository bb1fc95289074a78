/*
 * Saves the keys a run has read as a script file: Open readies the file, Complete writes the
 * script with the run's refresh rate, and Commit passes on to the file.
 */
#include "outputs/key_script_output.h"

#include <utility>

#include "keys/key_recorder.h"
#include "keys/output_file.h"

namespace orbilux {

namespace {

class KeyScriptFile final : public Output {
 public:
  using Output::Output;
  Status Open(const OutputSetup&) override { return file_.Open(Path(), "the key script"); }
  bool WantsKeys() const override { return true; }
  Status Complete(const RunOutcome& run) override {
    // A run without recorded keys writes nothing and still succeeds.
    if (run.keys == nullptr) return {};
    return run.keys->WriteScript(file_, ORBILUX_VERSION, run.refreshHz);
  }
  Status Commit() override { return file_.Commit(); }

 private:
  OutputFile file_;
};

}  // namespace

std::unique_ptr<Output> KeyScriptOutput(std::string path) {
  return std::make_unique<KeyScriptFile>(std::move(path));
}

}  // namespace orbilux
