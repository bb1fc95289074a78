// The window host: the demo in an SDL2 window.
#pragma once

#include "options.h"

namespace orbilux {

// True when there is a display to open a window on. Leaves nothing open.
bool WindowDisplayAvailable();

// Runs the demo in a window titled "Orbilux v.1b" and gives the exit status:
// 0 when it ended by the quit command, the close button, SIGINT or SIGTERM
// (the final text screen then goes to stdout), 2 when no window could be
// made or drawn in, 1 when the display could not show the graphics screen.
int RunWindow(const Options& options);

}  // namespace orbilux
