// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <ratio>

namespace bumba {

/// The game's two clocks as exact fractions of a second. Every backend counts time from these,
/// so a pause or a tone lasts the same in a window, a page and headless, with no rounding drift.
struct TimeBase {
  /// The tone timer's input clock.
  static constexpr std::intmax_t kTimerClockHz = 1193182;
  /// Periods of that clock in one tick of the tone timer.
  static constexpr std::intmax_t kTimerClocksPerToneTick = 2048;
  /// Pause counts per second: the 3000 counts of a flight step are 10 ms.
  static constexpr std::intmax_t kPauseCountsPerSecond = 300000;

  /// One pause count, in seconds.
  using PauseCount = std::ratio<1, kPauseCountsPerSecond>;
  /// One ToneTick, in seconds: 2048 / 1193182 s, about 1.7164 ms.
  using ToneTick = std::ratio<kTimerClocksPerToneTick, kTimerClockHz>;
  /// The finest time both clocks fall on whole: 1 / (300000 x 1193182) s.
  using GameUnit = std::ratio<1, kPauseCountsPerSecond * kTimerClockHz>;

  /// A length in pause counts.
  using PauseCounts = std::chrono::duration<std::int64_t, PauseCount>;
  /// A length in ToneTicks.
  using ToneTicks = std::chrono::duration<std::int64_t, ToneTick>;
};

/// How many `Fine` make one `Coarse` (both std::ratio lengths in seconds); only whole numbers compile.
template <typename Coarse, typename Fine>
constexpr std::uint64_t WholeMultiple() {
  using Quotient = std::ratio_divide<Coarse, Fine>;
  static_assert(Quotient::den == 1, "not a whole multiple");
  return static_cast<std::uint64_t>(Quotient::num);
}

/// The sample in which ToneTick `tick` begins at `rate_hz` samples per second:
/// floor(tick x 2048 x rate / 1193182), exact.
constexpr std::uint64_t SampleAtToneTick(std::uint64_t tick, std::uint64_t rate_hz) {
  return tick * TimeBase::ToneTick::num * rate_hz / TimeBase::ToneTick::den;
}

}  // namespace bumba
