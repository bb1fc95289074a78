// The BIOS type-ahead buffer: 15 keys, further keys are dropped.
#pragma once

#include <array>
#include <cstddef>

#include "platform/pc_services.h"

namespace orbilux {

class KeyBuffer {
 public:
  static constexpr size_t kCapacity = 15;

  // Returns false (and drops the key) when the buffer is full.
  bool Push(KeyText key);
  // Gives KeyText::None() when empty.
  KeyText Pop();
  bool Empty() const { return count_ == 0; }
  size_t Size() const { return count_; }

 private:
  std::array<KeyText, kCapacity> keys_{};
  size_t head_ = 0;
  size_t count_ = 0;
};

}  // namespace orbilux
