// The terminal host of a build without one (Windows): it needs a POSIX
// terminal, so --terminal says so, and choosing a host never picks it.
#include "hosts/terminal/terminal_host.h"

namespace orbilux {

bool TerminalAvailable() { return false; }

Result<RunEnd> RunTerminal(const Options&) {
  return UsageError("--terminal is not in the Windows build: try the window or --headless");
}

}  // namespace orbilux
