// The headless host: no window and no terminal. A key script stands for the
// keyboard and a virtual clock for time, so a run repeats exactly; the run can
// leave a per-frame trace, a screenshot and an animated recording.
#pragma once

#include "common/error.h"
#include "run/options.h"
#include "session/session.h"

namespace orbilux {

// Runs the demo headless: ends when the run ended (frame limit or quit), or
// with the reason it could not (see Session).
//
// Only --frames or the script's quit key ends a run. Without --frames the
// script is followed through the type-ahead buffer before the run starts (the
// prompt takes the first key and is no command, one key is read per frame, a
// full buffer drops keys); if no quit key is ever read, the run is refused.
Result<RunEnd> RunHeadless(const Options& options);

inline constexpr HostRun kHeadlessHost{HostNamed("headless"), nullptr, RunHeadless};

}  // namespace orbilux
