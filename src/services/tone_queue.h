// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>

namespace bumba {

/// One queued tone: a square wave of `frequency_hz` (0 = silence) for `ticks` ToneTicks
/// (TimeBase::ToneTick).
struct ToneEntry {
  std::uint32_t frequency_hz = 0;
  std::uint32_t ticks = 0;
  friend constexpr bool operator==(const ToneEntry&, const ToneEntry&) = default;
};

/// The tones waiting to be played: besides the entry being played, at most 38 entries. Filled by
/// PlayTones on the game thread, emptied by the tone timer on another; each change is made under a
/// lock held for a few instructions.
class ToneQueue {
 public:
  static constexpr std::size_t kCapacity = 38;

  /// Appends an entry; returns false when the queue is full.
  bool TryPush(ToneEntry entry);
  /// Takes the oldest entry (the timer starts playing it), if any; wakes a waiting producer.
  std::optional<ToneEntry> Pop();
  /// Number of waiting entries.
  [[nodiscard]] std::size_t size() const;
  /// Drops every waiting entry.
  void Clear();
  /// Blocks until fewer than `limit` entries wait or `timeout_ms` has passed; true if there is room.
  bool WaitUntilFewerThan(std::size_t limit, int timeout_ms);

 private:
  mutable std::mutex mutex_;
  std::condition_variable room_;
  std::array<ToneEntry, kCapacity> ring_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace bumba
