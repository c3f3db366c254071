// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <optional>

#include "services/key_code.h"

namespace bumba {

/// The waiting keys: first in, first out, 15 places like the PC keyboard buffer. A platform adds
/// keys from any thread; PollKey is the only reader. A key pressed while it is full is lost.
class KeyQueue {
 public:
  static constexpr std::size_t kCapacity = 15;

  /// Adds a key; returns false (and drops it) when the queue is full.
  bool Push(KeyCode key);
  /// Takes the oldest waiting key, if any.
  std::optional<KeyCode> Pop();
  /// Number of waiting keys.
  [[nodiscard]] std::size_t size() const;
  /// Drops every waiting key.
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::array<KeyCode, kCapacity> ring_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace bumba
