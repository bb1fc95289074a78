// orbilux: parses the command line, picks the host and runs the demo on it.
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "command_line/command_line.h"
#include "common/error.h"
#include "common/version_text.h"
#include "host_runs.h"
#include "keys/output_file.h"
#include "os/os.h"
#include "outputs/flight_link.h"
#include "run/host_rows.h"
#include "run/options.h"

namespace orbilux {
namespace {

// Every host a named run may ask for has its folder. (That each folder's host
// gives its run, and says whether it is available where a run may get it
// unnamed, the tests that run every host, named and not, show: a function's
// address is no constant the checking build's compiler can compare.)
consteval bool EveryNamedHostRuns() {
  for (size_t row = 0; row < kHostCount; ++row) {
    const HostRow& host = kHostTable[row];
    if (host.flag.empty()) continue;
    bool folder = false;
    for (const std::string_view name : kHostFolders) folder = folder || name == host.flag;
    if (!folder) return false;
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

// A host of the table this build has no folder's library for (the window
// without SDL2), for the message naming another the run may get.
Result<RunEnd> NotInThisBuild(HostId host) {
  std::string text = "this build has no " + std::string(host.Row().noun) + " host";
  for (const HostRun& run : kHostRuns) {
    if (run.host != host && run.host.Row().choosable) {
      return UsageError(text + "; try --" + std::string(run.host.Row().flag));
    }
  }
  return UsageError(text);
}

Result<RunEnd> RunChosenHost(const Options& options) {
  HostId host = options.host;
  // A run that names no host gets the first of the table it can have here.
  for (uint8_t row = 0; host.Any() && row < kHostCount; ++row) {
    const HostRun* run = RunOf(HostId{row});
    if (kHostTable[row].choosable && run != nullptr && run->available(options)) {
      host = HostId{row};
    }
  }
  if (host.Any()) {
    return UsageError("there is neither a display nor a terminal here; try --headless");
  }
  const HostRun* run = RunOf(host);
  if (run == nullptr) return NotInThisBuild(host);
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
