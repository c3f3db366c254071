// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "harness/headless_game.h"
#include "services/services.h"
#include "shell/game.h"
#include "shell/game_state.h"

namespace bumba::testing {

/// The whole game over the headless platform, played by a list of keys: each key goes in once the
/// game has settled (waits for a key with an unchanging screen). Tests look at the display, the
/// state and the tones afterwards, or at every settle through a callback.
class GameHarness {
 public:
  /// RunGame's result when the harness stopped the game (not an exit status the game can give).
  static constexpr int kStoppedByHarness = -1;

  GameHarness();

  /// Plays from where the game stands (the first call starts the process; a later call enters the
  /// screen it stopped in afresh). `at_settle(i)` runs each time the game has settled before key i,
  /// and once more with i == keys.size() before the harness stops the game. Returns RunGame's result.
  int Play(const std::vector<KeyCode>& keys, const std::function<void(std::size_t)>& at_settle = {});

  /// Pixel (x, y) of the graphics screen.
  [[nodiscard]] std::uint8_t pixel(int x, int y) const { return services.display.pixel(x, y); }

  HeadlessGame game;
  KeyQueue& keys = game.keys;
  HeadlessPlatform& platform = game.platform;
  Services& services = game.services;
  GameState& state = game.state;
  std::vector<PlayedTone> played;  // every tone entry as it began to sound
};

}  // namespace bumba::testing
