#include "platform/headless/headless_host.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/emulated_pc.h"
#include "platform/replay/gif_recorder.h"
#include "platform/replay/key_script.h"
#include "platform/replay/png_writer.h"
#include "platform/replay/trace_writer.h"
#include "shell/demo.h"

namespace orbilux {

namespace {

// Time stands still except while the PC waits for a retrace, which jumps the
// clock to the deadline: no run depends on how fast this machine is.
class HeadlessHost final : public PcHost {
 public:
  explicit HeadlessHost(GifRecorder* recorder) : recorder_(recorder) {}

  int64_t NowNanos() override { return clock_; }
  void SleepUntil(int64_t deadline, KeyBuffer&) override { clock_ = std::max(clock_, deadline); }
  // Keys come from the script, put in by the observer at frame starts.
  void PollKeys(KeyBuffer&) override {}
  // Nobody is there to press a key: the prompt gets a space.
  bool WaitForKey(KeyBuffer& keys) override {
    if (keys.Empty()) keys.Push(KeyText::Char(' '));
    return true;
  }
  void Present(const ScreenMemory& screen) override {
    if (recorder_ != nullptr) recorder_->Present(screen, clock_);
  }
  int64_t Clock() const { return clock_; }

 private:
  GifRecorder* recorder_;
  int64_t clock_ = 0;
};

// Types the script's keys at their frames, writes the trace and ends the run
// at the frame limit.
class ScriptObserver final : public FrameObserver {
 public:
  ScriptObserver(const std::vector<KeyEvent>& events, EmulatedPc& pc, HeadlessHost& host,
                 TraceWriter* trace, std::optional<int64_t> lastFrame)
      : events_(events), pc_(pc), host_(host), trace_(trace), lastFrame_(lastFrame) {}

  // Keys of frame n go in after frame n - 1 ended, before frame n starts; a
  // full buffer drops them.
  void TypeKeysUpTo(int64_t frame) {
    for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
      pc_.Keys().Push(events_[next_].key);
    }
  }

  LoopControl PromptAnswered(const DemoState&) override {
    // A key typed ahead answers the prompt without a wait, so the PC never
    // presented the finished title screen; it is still shown now.
    host_.Present(pc_.Screen());
    if (lastFrame_ && *lastFrame_ <= 0) return LoopControl::Stop;
    TypeKeysUpTo(1);
    return LoopControl::Continue;
  }

  LoopControl FrameEnded(const DemoState& program) override {
    if (trace_ != nullptr) trace_->Write(program);
    if (lastFrame_ && program.frame >= *lastFrame_) return LoopControl::Stop;
    TypeKeysUpTo(program.frame + 1);
    return LoopControl::Continue;
  }

 private:
  const std::vector<KeyEvent>& events_;
  EmulatedPc& pc_;
  HeadlessHost& host_;
  TraceWriter* trace_;
  std::optional<int64_t> lastFrame_;
  size_t next_ = 0;
};

// The whole of a file, or standard input for "-". Returns an empty text or
// why it cannot be read.
std::string ReadWholeFile(const std::string& path, std::string& text) {
  const bool standardInput = path == "-";
  FILE* file = standardInput ? stdin : std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::strerror(errno);
  std::array<char, 4096> chunk;
  size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0)
    text.append(chunk.data(), got);
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  if (!standardInput) std::fclose(file);
  return failed ? std::strerror(error) : std::string();
}

void Complain(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

std::string WriteScreenshot(FILE* file, const std::string& path, const ScreenMemory& screen) {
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
    const std::string why = ReadWholeFile(options.keysFile, text);
    if (!why.empty()) {
      Complain("orbilux: cannot read the key script " + options.keysFile + ": " + why);
      return 2;
    }
    const std::string bad =
        ParseKeyScript(text, options.keysFile == "-" ? "<stdin>" : options.keysFile, events);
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

  HeadlessHost host(recorder.get());
  const PcSettings settings{options.refreshHz.value_or(kDefaultRefreshHz), options.uncapped};
  auto pc = std::make_unique<EmulatedPc>(host, settings);
  auto program = std::make_unique<DemoState>();
  ScriptObserver observer(events, *pc, host, options.traceFile.empty() ? nullptr : &trace,
                          options.frames);
  observer.TypeKeysUpTo(0);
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
