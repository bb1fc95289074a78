// The window host: the demo in an SDL2 window.
#pragma once

#include "common/error.h"
#include "run/options.h"
#include "session/session.h"

namespace orbilux {

// True when there is a display to open a window on. Leaves nothing open;
// what libraries print meanwhile reaches stderr only when `verbose`.
bool WindowDisplayAvailable(bool verbose);

// Runs the demo in a window titled "Orbilux v.1b": ends well when it ended by
// the quit command, the close button, SIGINT, SIGTERM or SIGHUP (the final
// text screen then goes to stdout; the signal is told in the RunEnd, for the
// program to end by it); a usage error when no window could be
// made or drawn in, a failure when the display could not show the graphics
// screen. What libraries print on their own reaches stderr only with
// --verbose.
Result<RunEnd> RunWindow(const Options& options);

inline constexpr HostRun kWindowHost{
    HostNamed("window"),
    [](const Options& options) { return WindowDisplayAvailable(options.verbose); }, RunWindow};

}  // namespace orbilux
