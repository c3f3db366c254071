// SPDX-License-Identifier: MIT
#include "services/tone_queue.h"

#include <chrono>

namespace bumba {

bool ToneQueue::TryPush(ToneEntry entry) {
  const std::lock_guard lock(mutex_);
  if (count_ == kCapacity) return false;
  // The slot after the newest entry, wrapped round: with a capacity of 38, head_ 36 and count_ 5
  // give slot 3.
  ring_[(head_ + count_) % kCapacity] = entry;
  ++count_;
  return true;
}

std::optional<ToneEntry> ToneQueue::Pop() {
  std::optional<ToneEntry> entry;
  {
    const std::lock_guard lock(mutex_);
    if (count_ == 0) return std::nullopt;
    entry = ring_[head_];
    head_ = (head_ + 1) % kCapacity;
    --count_;
  }
  // Notified once the lock is released, so a woken waiter does not block on mutex_ straight away.
  room_.notify_all();
  return entry;
}

std::size_t ToneQueue::size() const {
  const std::lock_guard lock(mutex_);
  return count_;
}

void ToneQueue::Clear() {
  {
    const std::lock_guard lock(mutex_);
    head_ = 0;
    count_ = 0;
  }
  room_.notify_all();
}

bool ToneQueue::WaitUntilFewerThan(std::size_t limit, int timeout_ms) {
  std::unique_lock lock(mutex_);
  // The count is tested under the lock at each wake, so a spurious wake does no harm. The result
  // is false if the time runs out with count_ still at limit or above.
  return room_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return count_ < limit; });
}

}  // namespace bumba
