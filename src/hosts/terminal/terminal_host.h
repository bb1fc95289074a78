// The terminal host: the demo in the terminal it was started from (also over
// SSH), drawn with escape sequences on a raw-mode tty.
#pragma once

#include "common/error.h"
#include "run/options.h"
#include "session/session.h"

namespace orbilux {

// Standard input and standard output are both terminals.
bool TerminalAvailable();

// Runs the demo in this terminal: ends well when the demo quit (also after
// Ctrl-C, SIGTERM or SIGHUP, which quit it: the RunEnd then names the signal,
// for the program to end by it); a usage error when it could not start (the
// terminal left as found).
Result<RunEnd> RunTerminal(const Options& options);

inline constexpr HostRun kTerminalHost{
    HostNamed("terminal"), [](const Options&) { return TerminalAvailable(); }, RunTerminal};

}  // namespace orbilux
