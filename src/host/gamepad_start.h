// What a pad's Start does on a live host, beside the keys the pad types: at
// the title screen it answers the prompt with a space; in flight it pauses
// the PC's clock as the Pause key does, and the next Start ends that pause.
// While the Pause key's pause lasts the pad's other keys do nothing, so that
// a stick bumped meanwhile does not end it.
#pragma once

#include <cstdint>

#include "host/gamepad_keys.h"
#include "host/pause_clock.h"
#include "state/pc_services.h"

namespace orbilux {

// The key the pad's `output` types (none: it types nothing); a Start pauses
// or resumes `pause` at host time `now`. `atTitle`: the title screen waits
// for its first key.
KeyText PadKeyToType(const GamepadOutput& output, bool atTitle, PauseClock& pause, int64_t now);

}  // namespace orbilux
