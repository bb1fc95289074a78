#include "platform/headless/headless_host.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/virtual_clock_host.h"
#include "platform/pc/emulated_pc.h"
#include "platform/replay/flight_link.h"
#include "platform/replay/gif_recorder.h"
#include "platform/replay/key_replay.h"
#include "platform/replay/key_script.h"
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
                 std::optional<int64_t> lastFrame)
      : replay_(replay), pc_(pc), host_(host), trace_(trace), lastFrame_(lastFrame) {}

  LoopControl PromptAnswered(const DemoState&) override {
    // A key typed ahead answers the prompt without a wait, so the PC never
    // presented the finished title screen; it is still shown now.
    host_.Present(pc_.Screen());
    if (lastFrame_ && *lastFrame_ <= 0) return LoopControl::Stop;
    replay_.TypeUpTo(1, pc_.Keys());
    return LoopControl::Continue;
  }

  LoopControl FrameEnded(const DemoState& program) override {
    if (trace_ != nullptr) trace_->Write(program);
    if (lastFrame_ && program.frame >= *lastFrame_) return LoopControl::Stop;
    replay_.TypeUpTo(program.frame + 1, pc_.Keys());
    return LoopControl::Continue;
  }

 private:
  KeyReplay& replay_;
  EmulatedPc& pc_;
  VirtualClockHost& host_;
  TraceWriter* trace_;
  std::optional<int64_t> lastFrame_;
};

void Complain(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

[[nodiscard]] std::string WriteScreenshot(FILE* file, const std::string& path,
                                          const ScreenMemory& screen) {
  std::vector<uint8_t> pixels(kPixelCount);
  RenderShown(screen, std::span<uint8_t, kPixelCount>(pixels.data(), kPixelCount));
  std::string why =
      WritePalettePng(file, std::span<const uint8_t, kPixelCount>(pixels.data(), kPixelCount));
  const bool flushFailed = std::fflush(file) != 0 || std::ferror(file) != 0;
  const int flushErrno = errno;
  const bool closeFailed = std::fclose(file) != 0;
  if (why.empty() && flushFailed) why = std::strerror(flushErrno);
  if (why.empty() && closeFailed) why = std::strerror(errno);
  return why.empty() ? why : "cannot write the screenshot " + path + ": " + why;
}

}  // namespace

int RunHeadless(const Options& options) {
  std::vector<KeyEvent> events;
  if (!options.keysFile.empty()) {
    std::string text;
    const std::string why = ReadKeySource(options.keysFile, text);
    if (!why.empty()) {
      Complain("orbilux: cannot read the key script " + options.keysFile + ": " + why);
      return 2;
    }
    const std::string bad = ParseKeyScript(text, KeySourceName(options.keysFile), events);
    if (!bad.empty()) {
      Complain(bad);
      return 2;
    }
  }
  // Nothing but the frame limit or the script's quit ends a headless run.
  if (!options.frames && !QuitFrame(events)) {
    Complain(options.keysFile.empty()
                 ? "orbilux: a headless run without --keys needs --frames N to end"
                 : "orbilux: the keys of " + options.keysFile +
                       " never quit (Q), so the run would not end: add a quit key or --frames N");
    return 2;
  }

  TraceWriter trace;
  if (!options.traceFile.empty()) {
    const std::string why = trace.Open(options.traceFile);
    if (!why.empty()) {
      Complain("orbilux: " + why);
      return 1;
    }
  }
  FILE* screenshot = nullptr;
  if (!options.screenshotFile.empty()) {
    screenshot = std::fopen(options.screenshotFile.c_str(), "wb");
    if (screenshot == nullptr) {
      Complain("orbilux: cannot write the screenshot " + options.screenshotFile + ": " +
               std::strerror(errno));
      return 1;
    }
  }
  std::unique_ptr<GifRecorder> recorder;
  if (!options.recordFile.empty()) {
    recorder = std::make_unique<GifRecorder>();
    const std::string why = recorder->Open(options.recordFile);
    if (!why.empty()) {
      if (screenshot != nullptr) std::fclose(screenshot);
      Complain("orbilux: " + why);
      return 1;
    }
  }

  VirtualClockHost::PresentHook record;
  if (recorder) {
    record = [gif = recorder.get()](const ScreenMemory& screen, int64_t nanos) {
      gif->Present(screen, nanos);
    };
  }
  VirtualClockHost host(std::move(record));
  const PcSettings settings{options.refreshHz.value_or(kDefaultRefreshHz), options.uncapped};
  auto pc = std::make_unique<EmulatedPc>(host, settings);
  auto program = std::make_unique<DemoState>();
  KeyReplay replay(events);
  ScriptObserver observer(replay, *pc, host, options.traceFile.empty() ? nullptr : &trace,
                          options.frames);
  replay.TypeUpTo(0, pc->Keys());
  const DemoEnd end = RunDemo(*program, *pc, observer);

  if (end == DemoEnd::Quit) WriteTextScreen(stdout, pc->Screen());
  int status = 0;
  const auto report = [&status](const std::string& why) {
    if (why.empty()) return;
    Complain("orbilux: " + why);
    status = 1;
  };
  if (screenshot != nullptr)
    report(WriteScreenshot(screenshot, options.screenshotFile, pc->Screen()));
  if (recorder) report(recorder->Finish(host.Clock()));
  report(trace.Close());
  return status;
}

}  // namespace orbilux
