// SPDX-License-Identifier: MIT
#pragma once

// What the game shows, in words, from its own state rather than its pixels: for a player who
// cannot see the screen. The page says it in a live region for screen readers, the window on its
// standard output for a terminal's (--describe); the headless tool prints it (run --describe), and
// the tests compare them.

#include <cstdint>
#include <optional>
#include <string>

#include "shell/game_state.h"

namespace bumba {

/// One line in the game's language, in code page 866 as the game's texts, saying what `state` shows: the
/// screen and its selected item; in battle the angle, the speed and the shells left, and where the last shell
/// burst against the house when `burst_x` holds its x; the out-of-shells box. Empty once the game has ended.
std::string DescribeScreen(const GameState& state, std::optional<float> burst_x);

/// Follows the game poll by poll and gives a line whenever what it shows changes. It learns where a
/// shell burst from the shells left going down (the explosion itself never polls), and forgets it
/// when the next shell flies or the battle is left.
class ScreenDescriber {
 public:
  /// The line for `state` when it differs from the last one given; none otherwise.
  std::optional<std::string> Next(const GameState& state);

 private:
  std::optional<float> burst_x_;
  float shots_ = 0;
  std::string last_;
};

/// What a front-end says aloud, at the rate a listener can follow: at most one line in half a
/// second, since a held key changes the angle many times a second. A line that comes sooner
/// waits, a newer one waiting takes its place, and the one waiting is said once its half second is
/// up, so the last value is always said. Times are a monotonic clock's, in nanoseconds.
class SpokenDescriber {
 public:
  /// The shortest time between two lines said.
  static constexpr std::int64_t kGapNs = 500'000'000;

  /// What one poll gives: the line of what changed, if anything did, and the line to say now.
  struct Lines {
    std::optional<std::string> changed;
    std::optional<std::string> said;
  };

  /// At a poll at `now_ns` of the game in `state`.
  Lines AtPoll(const GameState& state, std::int64_t now_ns);
  /// The line waiting, once its time has come at `now_ns`: what a front-end says while it waits.
  std::optional<std::string> SayWhenDue(std::int64_t now_ns);
  /// When the line waiting is to be said; none when nothing waits. A front-end that waits for a
  /// key meanwhile wakes then.
  [[nodiscard]] std::optional<std::int64_t> due_ns() const;
  /// The line waiting, if any, taken now whatever the time: the last word once the game has ended.
  std::optional<std::string> TakeWaiting();

 private:
  ScreenDescriber describer_;
  std::optional<std::string> waiting_;
  std::optional<std::int64_t> said_ns_;  // when the last line was said
};

}  // namespace bumba
