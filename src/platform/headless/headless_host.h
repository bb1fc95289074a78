// The headless host: no window and no terminal. A key script stands for the
// keyboard and a virtual clock for time, so a run repeats exactly; the run can
// leave a per-frame trace, a screenshot and an animated recording.
#pragma once

#include "options.h"

namespace orbilux {

// Runs the demo headless. Returns the exit status: 0 when the run ended (frame
// limit or quit), 2 for an unusable key script, a file named twice or a run
// that would never end, 1 when an output cannot be written.
//
// Only --frames or the script's quit key ends a run. Without --frames the
// script is followed through the type-ahead buffer before the run starts (the
// prompt takes the first key and is no command, one key is read per frame, a
// full buffer drops keys); if no quit key is ever read, the run is refused.
// Output files are opened before the run so that a bad path fails at once; a
// run stops at its first failed write, and the files take their place only
// when all of them are complete (see OutputFile). The farewell goes to
// standard output, or to standard error when an output is written there.
int RunHeadless(const Options& options);

}  // namespace orbilux
