/*
 * Checks the Pause key's pause before anything else, so a Start during it only resumes, even at
 * the title, and types no space.
 */
#include "host/gamepad_start.h"

namespace orbilux {

KeyText PadKeyToType(const GamepadOutput& output, bool atTitle, PauseClock& pause, int64_t now) {
  const bool start = output.kind == GamepadOutput::Kind::Start;
  if (pause.PausedFor(PauseClock::kPauseKey)) {
    if (start) pause.End(PauseClock::kPauseKey, now);
    return KeyText::None();
  }
  if (!start) return output.key;
  if (atTitle) return KeyText::Char(' ');
  pause.Begin(PauseClock::kPauseKey, now);
  return KeyText::None();
}

}  // namespace orbilux
