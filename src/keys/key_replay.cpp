/*
 * Feeds scripted keys into a key buffer by frame, and dry-runs that feeding against a scratch
 * flight to find the frame that quits.
 */
#include "keys/key_replay.h"

#include <algorithm>

#include "controls/key_commands.h"

namespace orbilux {

void KeyReplay::TypeUpTo(int64_t frame, KeyBuffer& keys) {
  for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
    keys.Push(events_[next_].key);
  }
}

std::optional<int64_t> QuitFrame(const std::vector<KeyEvent>& events) {
  KeyReplay replay(events);
  KeyBuffer keys;
  replay.TypeUpTo(0, keys);
  keys.Pop();  // the prompt's key, whatever it is
  FlightState flight;
  ViewState view;
  int64_t frame = 1;
  while (true) {
    if (keys.Empty()) {
      if (replay.Done()) return std::nullopt;
      // With nothing waiting, the loop jumps to the next key's frame, so a long gap costs one
      // step.
      frame = std::max(frame, replay.NextFrame());
    }
    replay.TypeUpTo(frame, keys);
    const KeyText key = keys.Pop();
    if (!key.Empty() && ApplyCommand(UpperCased(key), flight, view)) return frame;
    ++frame;
  }
}

}  // namespace orbilux
