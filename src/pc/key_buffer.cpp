/*
 * A first-in, first-out ring: Push writes behind the newest key, Pop takes the oldest.
 */
#include "pc/key_buffer.h"

namespace orbilux {

bool KeyBuffer::Push(KeyText key) {
  if (count_ == kCapacity) return false;
  // Wraps past the end: head_ 13 with count_ 4 gives slot 2.
  keys_[(head_ + count_) % kCapacity] = key;
  ++count_;
  // Comes last, so the listener finds the key already queued.
  if (listener_ != nullptr) listener_->KeyEntered(key);
  return true;
}

KeyText KeyBuffer::Pop() {
  if (count_ == 0) return KeyText::None();
  const KeyText key = keys_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return key;
}

}  // namespace orbilux
