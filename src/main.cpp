// orbilux: parses the command line, picks the host and runs the demo on it.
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
#include "run/options.h"
#ifdef ORBILUX_HAVE_WINDOW
#include "hosts/window/window_host.h"
#endif

namespace orbilux {
namespace {

bool WindowAvailable([[maybe_unused]] bool verbose) {
#ifdef ORBILUX_HAVE_WINDOW
  return WindowDisplayAvailable(verbose);
#else
  return false;
#endif
}

Result<RunEnd> RunChosenHost(const Options& options) {
  using HostKind = Options::HostKind;
  HostKind host = options.host;
  if (host == HostKind::Auto) {
    if (WindowAvailable(options.verbose)) {
      host = HostKind::Window;
    } else if (TerminalAvailable()) {
      host = HostKind::Terminal;
    } else {
      return UsageError("there is neither a display nor a terminal here; try --headless");
    }
  }
  switch (host) {
    case HostKind::Headless: return RunHeadless(options);
    case HostKind::Terminal: return RunTerminal(options);
    case HostKind::Window:
#ifdef ORBILUX_HAVE_WINDOW
      return RunWindow(options);
#else
      return UsageError("this build has no window host; try --terminal");
#endif
    case HostKind::Auto: break;
  }
  return UsageError("no host was chosen");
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
  // The one place that names the program in a message and turns what went
  // wrong into the exit status.
  const orbilux::Result<orbilux::RunEnd> done = orbilux::Run(argc, argv);
  int status = 0;
  if (!done) {
    if (!done.error().message.empty()) {
      std::fprintf(stderr, "orbilux: %s\n", done.error().message.c_str());
    }
    status = orbilux::ExitStatusOf(done.error().kind);
  }
  // An output whose reader went away ends the program by SIGPIPE, once it
  // said why and nothing of the run is left behind.
  if (!done && done.error().signal != 0) return orbilux::os::EndBySignal(done.error().signal);
  // What went to standard output must have arrived: the farewell, the help.
  const orbilux::Status closed = orbilux::CloseStandardOutput();
  if (!closed && status == 0) {
    std::fprintf(stderr, "orbilux: cannot write to standard output: %s\n",
                 closed.error().message.c_str());
    status = 1;
  }
  if (std::fflush(stderr) != 0 && status == 0) status = 1;
  // A run a signal stopped ends by it once all is written; one that could
  // not write its outputs says so with its own status.
  if (status == 0 && done->signal != 0) return orbilux::os::EndBySignal(done->signal);
  return status;
}
