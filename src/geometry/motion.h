// One frame of motion: the craft turns by its rates, flies along its nose
// inside the world box, and the viewer drifts or follows the craft.
#pragma once

#include <cstdint>

#include "state/demo_state.h"

namespace orbilux {

inline constexpr int32_t kWorldBound = 32000;
inline constexpr int32_t kFollowDivisor = 4;
inline constexpr int32_t kFollowDistance = 200;

// Sums and differences are formed exactly; inside the 16-bit range that is
// the same as 16-bit arithmetic, and outside it nothing wraps: the craft and
// the drifting view are held in the world box whatever the step.
void UpdateMotion(FlightState& flight, ViewState& view, const TrigTables& trig);

}  // namespace orbilux
