/*
 * Settles on one pacing rate, stopping at the first source that can supply it.
 */
#include "host/retrace_rate.h"

#include <cmath>

#include "pc/emulated_pc.h"

namespace orbilux {

double RetraceRate(std::optional<double> requestedHz, bool followDisplay, double displayHz) {
  if (requestedHz && *requestedHz > 0.0) return *requestedHz;
  if (displayHz <= 0) return kDefaultRefreshHz;
  const double display = displayHz;
  if (followDisplay) return display;
  double best = display;
  // At 144 it tries 72, 48 and 36, then stops at 28.8, below half the default.
  for (int divisor = 2; display / divisor >= kDefaultRefreshHz / 2; ++divisor) {
    const double rate = display / divisor;
    if (std::abs(rate - kDefaultRefreshHz) < std::abs(best - kDefaultRefreshHz)) best = rate;
  }
  return best;
}

}  // namespace orbilux
