// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>

namespace bumba {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
/// A WebAssembly build without threads has one thread, so nothing to lock and nobody to wake (and
/// no library lock, whose errors would bring every system error's text into the page).
struct QueueLock {
  void lock() {}
  void unlock() {}
};
struct QueueRoom {
  void notify_all() {}
  template <typename Lock, typename Ready>
  bool wait_for(Lock& /*lock*/, std::chrono::milliseconds /*timeout*/, Ready ready) {
    return ready();  // no other thread can make room meanwhile
  }
};
#else
using QueueLock = std::mutex;
using QueueRoom = std::condition_variable;
#endif

/// A first-in, first-out queue of at most `N` items between two threads: one adds, the other
/// takes. Each change is made under a lock held for a few instructions; taking an item or clearing
/// wakes a thread that waits for room.
template <typename Item, std::size_t N>
class BoundedQueue {
 public:
  /// The most items it holds.
  static constexpr std::size_t Capacity() { return N; }

  /// Appends an item; returns false (and drops it) when the queue is full.
  bool Push(Item item) {
    const std::lock_guard lock(mutex_);
    if (count_ == N) return false;
    ring_[(head_ + count_) % N] = item;
    ++count_;
    return true;
  }

  /// Takes the oldest item, if any; wakes a thread waiting for room.
  std::optional<Item> Pop() {
    std::optional<Item> item;
    {
      const std::lock_guard lock(mutex_);
      if (count_ == 0) return std::nullopt;
      item = ring_[head_];
      head_ = (head_ + 1) % N;
      --count_;
    }
    room_.notify_all();
    return item;
  }

  /// The oldest item, left in place: what the next Pop takes (the adding thread only adds behind it).
  [[nodiscard]] std::optional<Item> Peek() const {
    const std::lock_guard lock(mutex_);
    if (count_ == 0) return std::nullopt;
    return ring_[head_];
  }

  /// Number of waiting items.
  [[nodiscard]] std::size_t size() const {
    const std::lock_guard lock(mutex_);
    return count_;
  }

  /// Drops every waiting item.
  void Clear() {
    {
      const std::lock_guard lock(mutex_);
      head_ = 0;
      count_ = 0;
    }
    room_.notify_all();
  }

  /// Blocks until fewer than `limit` items wait or `timeout_ms` has passed; true if there is room.
  bool WaitUntilFewerThan(std::size_t limit, int timeout_ms) {
    std::unique_lock lock(mutex_);
    return room_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return count_ < limit; });
  }

 private:
  mutable QueueLock mutex_;
  QueueRoom room_;
  std::array<Item, N> ring_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace bumba
