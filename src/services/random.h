// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace bumba {

/// The 24-bit linear congruential generator of the game's random draws.
class RandomGenerator {
 public:
  static constexpr std::uint32_t kStartState = 327680;

  /// Replaces bits 8-23 of the state with the XOR of the two 16-bit groups of the upper half of
  /// `seed` widened to a double; bits 0-7 stay.
  void Reseed(float seed);
  /// Advances the state and returns state / 2^24, from 0 up to but not including 1.
  float RandomUnit();
  /// The current state, 0 to 16777215.
  [[nodiscard]] std::uint32_t state() const { return state_; }

 private:
  std::uint32_t state_ = kStartState;
};

}  // namespace bumba
