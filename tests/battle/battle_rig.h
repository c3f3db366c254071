// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "services/services.h"
#include "session/forwarding_platform.h"
#include "shell/game_state.h"

namespace bumba::testing {

/// The headless platform with a record of every pause: how many counts, and the screen as it was
/// shown during the pause.
class PauseRecordingPlatform final : public ForwardingPlatform {
 public:
  // The base keeps only a reference to `inner`, which is made right after it.
  PauseRecordingPlatform(KeyQueue& keys, ToneQueue& tones) : ForwardingPlatform(inner), inner(keys, tones) {}

  void Pause(std::uint32_t counts, const Display& display) override;

  HeadlessPlatform inner;
  std::vector<std::uint32_t> pause_counts;
  std::vector<PixelBuffer> pause_screens;  // kept only while `keep_pause_screens` is set
  bool keep_pause_screens = false;
};

/// One process of the game, its services and state as start-up leaves them, on which a test
/// runs single battle screens. Keys are handed out one per poll from a script.
class BattleRig {
 public:
  BattleRig();

  /// Runs `screen` until it returns. Poll i (from 0) first calls `at_poll(i)`, then receives
  /// `per_poll[i]` (an empty code: no key). A screen still polling long after the script ends
  /// is stopped: the result is then empty.
  std::optional<ScreenId> Run(ScreenId screen, const std::vector<KeyCode>& per_poll = {},
                              const std::function<void(std::size_t)>& at_poll = {});
  /// Lets every queued tone play out and returns the frequencies heard so far, in order.
  std::vector<std::uint32_t> TonesHeard();
  /// Pixel (x, y) of the graphics screen.
  [[nodiscard]] std::uint8_t pixel(int x, int y) const { return services.display.pixel(x, y); }
  /// The pixels of text cell (row, column), row by row.
  [[nodiscard]] std::vector<std::uint8_t> CellPixels(int row, int column) const;

  KeyQueue keys;
  ToneQueue tones;
  PauseRecordingPlatform platform{keys, tones};
  Services services{platform, keys, tones};
  GameState state;
  std::vector<PlayedTone> played;
  std::vector<ExplosionRecord> explosions;
};

/// The tones of the game, in hertz.
inline constexpr std::uint32_t kSelectBeepHz = 196;
inline constexpr std::uint32_t kFiringHz = 699;
inline constexpr std::uint32_t kExplosionHz = 220;

}  // namespace bumba::testing
