// Plays a key script: types each key into the type-ahead buffer at its frame,
// as a user would have, and tells ahead of time when the keys end the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "keys/key_script.h"
#include "pc/key_buffer.h"

namespace orbilux {

class KeyReplay {
 public:
  // `events` ordered by frame (as ParseKeyScript gives them); kept by
  // reference.
  explicit KeyReplay(const std::vector<KeyEvent>& events) : events_(events) {}

  // Types the keys of every frame up to `frame` not typed yet; a full buffer
  // drops them. Keys of frame n go in after frame n - 1 ended, before frame n
  // starts; those of frame 0 before the prompt.
  void TypeUpTo(int64_t frame, KeyBuffer& keys);
  bool Done() const { return next_ == events_.size(); }
  // The frame of the next key to be typed; only while not Done().
  int64_t NextFrame() const { return events_[next_].frame; }

 private:
  const std::vector<KeyEvent>& events_;
  size_t next_ = 0;
};

// The frame in which the script's keys make the program quit, or nothing if
// they never do: follows the type-ahead buffer through the prompt (which
// takes one key and is no command) and one key read per frame.
std::optional<int64_t> QuitFrame(const std::vector<KeyEvent>& events);

}  // namespace orbilux
