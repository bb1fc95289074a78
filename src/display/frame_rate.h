// The frame-rate readout: frames are counted in batches of 20 and the rate is
// worked out from the timer tick byte at the end of each batch.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/fixed_text.h"
#include "state/demo_state.h"
#include "state/pc_services.h"

namespace orbilux {

inline constexpr int16_t kFramesPerBatch = 20;

// The decimal text of a number: a blank and the digits for 0 and above, "-"
// and the digits of the magnitude below 0.
using NumberText = FixedText<12>;
NumberText DecimalText(int32_t value);

// The readout for a batch of the given ticks (0..255): whole frames per
// second, a point, two digits of hundredths and two blanks. A batch of 0 or 1
// tick has no exact readout; it gives ">182  ".
StatusTextBuffer RateText(int16_t batchTicks);

// Rebuilds StatusText from the ticks since batchStartTick, then starts the
// next batch.
void UpdateFrameRate(ReadoutState& readout, PcServices& services);

}  // namespace orbilux
