#include "platform/headless/headless_host.h"

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/printable_text.h"
#include "platform/host/virtual_clock_host.h"
#include "platform/pc/emulated_pc.h"
#include "platform/replay/flight_link.h"
#include "platform/replay/gif_recorder.h"
#include "platform/replay/key_recorder.h"
#include "platform/replay/key_replay.h"
#include "platform/replay/key_script.h"
#include "platform/replay/output_file.h"
#include "platform/replay/png_writer.h"
#include "platform/replay/trace_writer.h"
#include "shell/demo.h"

namespace orbilux {
namespace {

// Types the script's keys at their frames, writes the trace and ends the run
// at the frame limit.
class ScriptObserver final : public FrameObserver {
 public:
  ScriptObserver(KeyReplay& replay, EmulatedPc& pc, VirtualClockHost& host, TraceWriter* trace,
                 const GifRecorder* recorder, std::optional<int64_t> lastFrame)
      : replay_(replay),
        pc_(pc),
        host_(host),
        trace_(trace),
        recorder_(recorder),
        lastFrame_(lastFrame) {}

  LoopControl PromptAnswered(const DemoState&) override {
    // A key typed ahead answers the prompt without a wait, so the PC never
    // presented the finished title screen; it is still shown now.
    host_.Present(pc_.Screen());
    if (lastFrame_ && *lastFrame_ <= 0) return LoopControl::Stop;
    replay_.TypeUpTo(1, pc_.Keys());
    return LoopControl::Continue;
  }

  LoopControl FrameEnded(const DemoState& program) override {
    // A run whose output cannot be written stops at once.
    if (trace_ != nullptr && !trace_->Write(program)) return LoopControl::Stop;
    if (recorder_ != nullptr && recorder_->Failed()) return LoopControl::Stop;
    if (lastFrame_ && program.frame >= *lastFrame_) return LoopControl::Stop;
    replay_.TypeUpTo(program.frame + 1, pc_.Keys());
    return LoopControl::Continue;
  }

 private:
  KeyReplay& replay_;
  EmulatedPc& pc_;
  VirtualClockHost& host_;
  TraceWriter* trace_;
  const GifRecorder* recorder_;
  std::optional<int64_t> lastFrame_;
};

void Complain(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// The reason of a failure, empty for success.
std::string ReasonOf(const Status& status) {
  return status ? std::string() : status.error().message;
}

[[nodiscard]] std::string WriteScreenshot(OutputFile& file, const ScreenMemory& screen,
                                          PictureAspect aspect) {
  const std::string why = ReasonOf(WritePalettePng(file, Picture(screen, false), aspect));
  return why.empty() ? file.Finish() : why;
}

// The text screen left in the user's shell, as WriteTextScreen gives it.
[[nodiscard]] std::string WriteFarewell(FILE* stream, const ScreenMemory& screen) {
  std::array<char, kTextScreenUtf8Capacity> text{};
  const size_t length = TextScreenAsUtf8(screen, text.data(), text.size());
  const std::string why = WriteAndFlush(stream, std::string_view(text.data(), length));
  if (why.empty()) return {};
  return std::string("cannot write the farewell to ") +
         (stream == stdout ? "standard output: " : "standard error: ") + why;
}

}  // namespace

int RunHeadless(const Options& options) {
  if (const std::string shared = RefuseSharedFiles(options); !shared.empty()) {
    Complain("orbilux: " + shared);
    return 2;
  }
  std::vector<KeyEvent> events;
  if (!options.keysFile.empty()) {
    if (const std::string bad = LoadKeySource(options.keysFile, events); !bad.empty()) {
      Complain(bad);
      return 2;
    }
  }
  // Nothing but the frame limit or the script's quit ends a headless run.
  if (!options.frames && !QuitFrame(events)) {
    Complain(options.keysFile.empty()
                 ? "orbilux: a headless run without --keys needs --frames N to end"
                 : "orbilux: the keys of " + Printable(options.keysFile) +
                       " never quit (Q), so the run would not end: add a quit key or --frames N");
    return 2;
  }

  // Every output is opened before the run, so that a bad path fails at once,
  // and put in place only once all of them are complete.
  TraceWriter trace;
  const PictureAspect aspect = AspectFor(options.squarePixels);
  OutputFile screenshot;
  OutputFile keyScript;
  std::unique_ptr<GifRecorder> recorder;
  std::string why;
  if (!options.traceFile.empty()) why = trace.Open(options.traceFile);
  if (why.empty() && !options.screenshotFile.empty()) {
    why = screenshot.Open(options.screenshotFile, "the screenshot");
  }
  if (why.empty() && !options.recordKeysFile.empty()) {
    why = keyScript.Open(options.recordKeysFile, "the key script");
  }
  if (why.empty() && !options.recordFile.empty()) {
    recorder = std::make_unique<GifRecorder>(aspect);
    why = ReasonOf(recorder->Open(options.recordFile));
  }
  if (!why.empty()) {
    Complain("orbilux: " + why);
    return 1;
  }

  VirtualClockHost::PresentHook record;
  if (recorder) {
    record = [gif = recorder.get()](const ScreenMemory& screen, int64_t nanos) {
      gif->Present(Picture(screen, false), nanos);
    };
  }
  VirtualClockHost host(std::move(record));
  const PcSettings settings{options.refreshHz.value_or(kDefaultRefreshHz), options.uncapped};
  auto pc = std::make_unique<EmulatedPc>(host, settings);
  auto program = std::make_unique<DemoState>();
  std::unique_ptr<KeyRecorder> keyRecorder;
  if (keyScript.IsOpen()) keyRecorder = std::make_unique<KeyRecorder>(*pc);
  KeyReplay replay(events);
  ScriptObserver observer(replay, *pc, host, trace.IsOpen() ? &trace : nullptr, recorder.get(),
                          options.frames);
  replay.TypeUpTo(0, pc->Keys());
  const DemoEnd end = RunDemo(*program, *pc, observer);

  // Standard output carries the farewell unless an output goes there.
  const bool outputOnStandardOutput = trace.ToStandardOutput() || screenshot.ToStandardOutput() ||
                                      keyScript.ToStandardOutput() ||
                                      (recorder && recorder->ToStandardOutput());
  std::string failure;
  const auto note = [&failure](const std::string& reason) {
    if (failure.empty()) failure = reason;
  };
  if (trace.IsOpen()) note(trace.Finish());
  if (recorder) note(ReasonOf(recorder->Finish(host.Clock())));
  if (screenshot.IsOpen() && failure.empty()) {
    note(WriteScreenshot(screenshot, pc->Screen(), aspect));
  }
  if (keyRecorder && failure.empty()) {
    note(keyRecorder->WriteScript(keyScript, ORBILUX_VERSION, settings.refreshHz));
  }
  if (failure.empty() && end == DemoEnd::Quit) {
    note(WriteFarewell(outputOnStandardOutput ? stderr : stdout, pc->Screen()));
  }
  if (failure.empty()) note(trace.Commit());
  if (failure.empty()) note(screenshot.Commit());
  if (failure.empty()) note(keyScript.Commit());
  if (failure.empty() && recorder) note(ReasonOf(recorder->Commit()));
  if (failure.empty()) return 0;
  Complain("orbilux: " + failure);
  return 1;
}

}  // namespace orbilux
