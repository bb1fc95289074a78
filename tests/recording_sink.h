// A key sink for tests: keeps the keys and commands that reach it, and takes
// `capacity` keys, dropping the rest as a full type-ahead buffer does.
#pragma once

#include <cstddef>
#include <limits>
#include <vector>

#include "session/host.h"

namespace orbilux {

class RecordingSink final : public KeySink {
 public:
  bool Key(KeyText key) override {
    if (keys.size() >= capacity) return false;
    keys.push_back(key);
    return true;
  }
  void Command(HostCommand command) override { commands.push_back(command); }

  size_t capacity = std::numeric_limits<size_t>::max();
  std::vector<KeyText> keys;
  std::vector<HostCommand> commands;
};

}  // namespace orbilux
