// The point index: every segment end in a point list, each segment's two
// point indices, and the distinct points the frame transforms.
#pragma once

#include "state/demo_state.h"

namespace orbilux {

void BuildPointIndex(const ModelState& model, PointIndex& points);

}  // namespace orbilux
