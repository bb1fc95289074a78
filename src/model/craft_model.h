// The built-in craft: 45 coloured segments, read from one constant list of
// integers through a cursor that only moves forward.
#pragma once

#include <array>
#include <cstdint>

#include "state/demo_state.h"

namespace orbilux {

inline constexpr int kCraftModelListSize = 316;
extern const std::array<int16_t, kCraftModelListSize> CraftModelList;

// Takes the first integer of the list into segmentCount; the table holds
// segmentCount + 1 slots (its capacity is fixed, so nothing is allocated).
void ReadSegmentCount(ModelState& model);
// Takes the next seven integers into each record, in index order.
void LoadSegments(ModelState& model);

}  // namespace orbilux
