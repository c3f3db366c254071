// SPDX-License-Identifier: MIT
#include "services/key_queue.h"

namespace bumba {

// A ring over a fixed array: head_ marks the oldest key and count_ how many wait, and each method
// holds mutex_ throughout so the pair stays consistent.
bool KeyQueue::Push(KeyCode key) {
  const std::lock_guard lock(mutex_);
  if (count_ == kCapacity) return false;
  // Wraps past the end: head_ 13 with count_ 4 writes slot 2.
  ring_[(head_ + count_) % kCapacity] = key;
  ++count_;
  return true;
}

std::optional<KeyCode> KeyQueue::Pop() {
  const std::lock_guard lock(mutex_);
  if (count_ == 0) return std::nullopt;
  const KeyCode key = ring_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return key;
}

std::size_t KeyQueue::size() const {
  const std::lock_guard lock(mutex_);
  return count_;
}

void KeyQueue::Clear() {
  const std::lock_guard lock(mutex_);
  head_ = 0;
  count_ = 0;
}

}  // namespace bumba
