// The terminal host: the demo in the terminal it was started from (also over
// SSH), drawn with escape sequences on a raw-mode tty.
#pragma once

#include "options.h"

namespace orbilux {

// Standard input and standard output are both terminals.
bool TerminalAvailable();

// Runs the demo in this terminal. Returns the exit status: 0 when the demo
// quit (also after Ctrl-C, SIGTERM or SIGHUP, which quit it), 2 when it could
// not start (one line on stderr, the terminal left as found).
int RunTerminal(const Options& options);

}  // namespace orbilux
