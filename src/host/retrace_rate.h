// The retrace rate a live host's emulated PC paces by (the window's, the page's).
#pragma once

#include <optional>

namespace orbilux {

// An asked-for rate wins. With `followDisplay` it is the display's own
// refresh. Otherwise it is the display's refresh divided by the whole number
// that brings it nearest to the VGA card's 70 Hz (60 stays 60, 120 gives 60,
// 144 gives 72), so that every retrace lasts the same number of display
// refreshes and motion stays even. A display of unknown refresh (0) gives 70.
double RetraceRate(std::optional<double> requestedHz, bool followDisplay, double displayHz);

}  // namespace orbilux
