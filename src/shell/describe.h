// SPDX-License-Identifier: MIT
#pragma once

// What the game shows, in words, from its own state rather than its pixels: for a player who
// cannot see the screen. The page says it in a live region for screen readers; the headless tool
// prints it (run --describe), and the tests compare the two.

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

}  // namespace bumba
