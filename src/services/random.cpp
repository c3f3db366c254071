// SPDX-License-Identifier: MIT
#include "services/random.h"

namespace bumba {

void RandomGenerator::Reseed(float seed) {
  // The builtin: not every standard library the game is built with has std::bit_cast yet.
  const auto bits = __builtin_bit_cast(std::uint64_t, static_cast<double>(seed));
  const auto low_group = static_cast<std::uint32_t>((bits >> 32) & 0xFFFFu);
  const auto high_group = static_cast<std::uint32_t>((bits >> 48) & 0xFFFFu);
  state_ = ((low_group ^ high_group) << 8) | (state_ & 0xFFu);
}

float RandomGenerator::RandomUnit() {
  constexpr std::uint64_t kMultiplier = 0xFD43FD;
  constexpr std::uint64_t kIncrement = 0xC39EC3;
  state_ = static_cast<std::uint32_t>((state_ * kMultiplier + kIncrement) & 0xFFFFFFu);
  return static_cast<float>(state_) / 16777216.0F;  // 24 bits: exact in single precision
}

}  // namespace bumba
