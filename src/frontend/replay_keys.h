// SPDX-License-Identifier: MIT
#pragma once

namespace bumba::frontend {

/// While a replay plays, the player's keys do not reach the game; Esc pressed twice in a row stops
/// the replay, and from there the keys play.
class ReplayStopKeys {
 public:
  /// A key pressed (not a repeat): true when it is the second Esc in a row.
  bool Pressed(bool escape) {
    const bool stop = escape && escape_pressed_;
    escape_pressed_ = escape && !escape_pressed_;
    return stop;
  }

 private:
  bool escape_pressed_ = false;  // the last key pressed was a first Esc
};

}  // namespace bumba::frontend
