// SPDX-License-Identifier: MIT
#pragma once

namespace bumba {

/// What a backend may do with a replay that plays into its game: ask whether it still plays and
/// end it, handing the game to the player's keys.
class ReplayControl {
 public:
  ReplayControl() = default;
  ReplayControl(const ReplayControl&) = delete;
  ReplayControl& operator=(const ReplayControl&) = delete;
  virtual ~ReplayControl() = default;

  /// True while the replay has tokens left.
  [[nodiscard]] virtual bool active() const = 0;
  /// Ends the replay here: the game goes on under the player's keys and the backend's clock.
  virtual void Stop() = 0;
};

}  // namespace bumba
