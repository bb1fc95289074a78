// Cosine and sine of whole degrees, scaled by 1024. The only floating point
// of the program, used once at start-up.
#pragma once

#include "state/demo_state.h"

namespace orbilux {

// The angle is accumulated in 32-bit floats, one float step per degree, so
// the tables are those of the accumulated angle, not of exact degrees.
void BuildTrigTables(TrigTables& trig);

}  // namespace orbilux
