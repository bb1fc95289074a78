// The BIOS type-ahead buffer: 15 keys, further keys are dropped.
#pragma once

#include <array>
#include <cstddef>

#include "state/pc_services.h"

namespace orbilux {

// Told of every key the buffer takes (not of the keys a full buffer drops).
class KeyListener {
 public:
  virtual ~KeyListener() = default;
  virtual void KeyEntered(KeyText key) = 0;
};

class KeyBuffer {
 public:
  static constexpr size_t kCapacity = 15;

  // Returns false (and drops the key) when the buffer is full.
  bool Push(KeyText key);
  // Gives KeyText::None() when empty.
  KeyText Pop();
  bool Empty() const { return count_ == 0; }
  size_t Size() const { return count_; }
  // nullptr: nobody listens.
  void SetListener(KeyListener* listener) { listener_ = listener; }

 private:
  std::array<KeyText, kCapacity> keys_{};
  size_t head_ = 0;
  size_t count_ = 0;
  KeyListener* listener_ = nullptr;
};

}  // namespace orbilux
