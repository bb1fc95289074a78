// Every distinct point of the craft, rotated by its attitude, placed relative
// to the viewer and projected in perspective onto the 640x350 screen.
#pragma once

#include <cstdint>

#include "state/demo_state.h"

namespace orbilux {

inline constexpr int32_t kNearLimit = 15;
inline constexpr int32_t kPerspectiveScale = 1330;
inline constexpr int32_t kCentreColumn = 320;
inline constexpr int32_t kCentreRow = 175;
inline constexpr int32_t kHiddenColumn = -1;

// Writes ScreenX and ScreenY at every index named in UsedPoints, in its order.
// The relative depth and the screen positions are exact 32-bit values, so a
// point far behind the viewer is never drawn in front and a far point's line
// never wraps across the screen.
void ProjectPoints(const PointIndex& points, const FlightState& flight, const ViewState& view,
                   ScreenPoints& screen);

}  // namespace orbilux
