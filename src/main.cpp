// orbilux: parses the command line, picks the host and runs the demo on it.
#include <array>
#include <cstdio>
#include <string>

#include "command_line/command_line.h"
#include "common/error.h"
#include "common/version_text.h"
#include "hosts/headless/headless_host.h"
#include "hosts/terminal/terminal_host.h"
#include "keys/output_file.h"
#include "os/os.h"
#include "outputs/flight_link.h"
#include "run/host_rows.h"
#include "run/options.h"
#ifdef ORBILUX_HAVE_WINDOW
#include "hosts/window/window_host.h"
#endif

namespace orbilux {
namespace {

// How main runs each host of the table, and whether a run that names none
// can get it here.
struct HostRun {
  HostId host;
  bool (*available)(const Options& options);
  Result<RunEnd> (*run)(const Options& options);
};

#ifdef ORBILUX_HAVE_WINDOW
bool WindowAvailable(const Options& options) { return WindowDisplayAvailable(options.verbose); }
#else
bool WindowAvailable(const Options&) { return false; }
Result<RunEnd> RunWindow(const Options&) {
  return UsageError("this build has no window host; try --terminal");
}
#endif

constexpr std::array kHostRuns = std::to_array<HostRun>({
    {HostNamed("window"), WindowAvailable, RunWindow},
    {HostNamed("terminal"), [](const Options&) { return TerminalAvailable(); }, RunTerminal},
    {HostNamed("headless"), nullptr, RunHeadless},
});

// Every host the command line names runs here, and one a run may get
// unnamed says whether it is available.
consteval bool EveryNamedHostRuns() {
  for (size_t row = 0; row < kHostCount; ++row) {
    const HostRun* found = nullptr;
    for (const HostRun& run : kHostRuns) {
      if (run.host.row == row) found = &run;
    }
    if (!kHostTable[row].flag.empty() && found == nullptr) return false;
    if (kHostTable[row].choosable && (found == nullptr || found->available == nullptr)) {
      return false;
    }
  }
  return true;
}
static_assert(EveryNamedHostRuns());

const HostRun* RunOf(HostId host) {
  for (const HostRun& run : kHostRuns) {
    if (run.host == host) return &run;
  }
  return nullptr;
}

Result<RunEnd> RunChosenHost(const Options& options) {
  HostId host = options.host;
  // A run that names no host gets the first of the table it can have here.
  for (uint8_t row = 0; host.Any() && row < kHostCount; ++row) {
    const HostRun* run = RunOf(HostId{row});
    if (kHostTable[row].choosable && run->available(options)) host = HostId{row};
  }
  if (host.Any()) {
    return UsageError("there is neither a display nor a terminal here; try --headless");
  }
  const HostRun* run = RunOf(host);
  if (run == nullptr) return UsageError("no host was chosen");
  return run->run(options);
}

// Help and version on standard output.
Status Show(const std::string& text, const char* what) {
  const Status written = WriteAndFlush(stdout, text);
  if (written) return {};
  return Failure(std::string("cannot write the ") + what + ": " + written.error().message);
}

Status PrintLink(const std::string& source) {
  const Result<std::string> link = FlightLinkOfScript(source);
  if (!link) return tl::unexpected<Error>(link.error());
  return Show(*link + "\n", "link");
}

// What the program did, as a run's end: no signal stopped what ends at once.
Result<RunEnd> AsRunEnd(const Status& done) {
  if (!done) return tl::unexpected(done.error());
  return RunEnd{};
}

Result<RunEnd> Run(int argc, char** argv) {
  const Result<CommandLine> parsed = ParseCommandLine(argc, argv);
  if (!parsed) return tl::unexpected<Error>(parsed.error());
  const CommandLine& line = *parsed;
  for (const std::string& warning : line.warnings) Warn(stderr, warning);
  switch (line.action) {
    case CommandLine::Action::Help: return AsRunEnd(Show(HelpText(), "help"));
    case CommandLine::Action::Version: return AsRunEnd(Show(VersionText() + "\n", "version"));
    case CommandLine::Action::WriteConfig: return AsRunEnd(Show(line.settingsText, "settings"));
    case CommandLine::Action::PrintLink: return AsRunEnd(PrintLink(line.linkSource));
    case CommandLine::Action::Run: break;
  }
  return RunChosenHost(line.options);
}

}  // namespace
}  // namespace orbilux

int main(int argc, char** argv) {
  orbilux::os::HoldStandardStreams();
  // The one place that turns what went wrong into the exit status (Warn
  // names the program in the message).
  const orbilux::Result<orbilux::RunEnd> done = orbilux::Run(argc, argv);
  int status = 0;
  if (!done) {
    if (!done.error().message.empty()) orbilux::Warn(stderr, done.error().message);
    status = orbilux::ExitStatusOf(done.error().kind);
  }
  // An output whose reader went away ends the program by SIGPIPE, once it
  // said why and nothing of the run is left behind.
  if (!done && done.error().signal != 0) return orbilux::os::EndBySignal(done.error().signal);
  // What went to standard output must have arrived: the farewell, the help.
  const orbilux::Status closed = orbilux::CloseStandardOutput();
  if (!closed && status == 0) {
    orbilux::Warn(stderr, "cannot write to standard output: " + closed.error().message);
    status = 1;
  }
  if (std::fflush(stderr) != 0 && status == 0) status = 1;
  // A run a signal stopped ends by it once all is written; one that could
  // not write its outputs says so with its own status.
  if (status == 0 && done->signal != 0) return orbilux::os::EndBySignal(done->signal);
  return status;
}
