// SPDX-License-Identifier: MIT
#pragma once

// What a backend watches of the display between polls: whether the picture changed, and whether
// the game has settled at a picture that stands still.

#include <cstdint>

#include "services/display.h"

namespace bumba {

/// A copy of what a display showed, to tell cheaply whether it shows something else now. Only the
/// pixel rows written since the copy (Display::row_revision) are compared and copied again.
class ScreenSnapshot {
 public:
  /// True when `display` shows exactly what was taken (revision first, then the rows written since;
  /// a matching content adopts the new revision, so the next test is cheap again).
  [[nodiscard]] bool Matches(const Display& display);
  /// Takes what `display` shows.
  void Take(const Display& display);
  /// Forgets the copy: the next Matches is false.
  void Invalidate() { valid_ = false; }

 private:
  bool valid_ = false;
  const Display* source_ = nullptr;  // the display the copy came from
  ScreenMode mode_ = ScreenMode::kGraphics;
  // Every pixel row whose stamp is not above this holds in pixels_ what the display holds.
  std::uint64_t revision_ = 0;
  bool pixels_held_ = false;  // pixels_ follows the rule above (the copy was of the graphics screen)
  PixelBuffer pixels_{};
  TextBuffer cells_{};
};

/// Counts the polls in a row that saw the same screen with nothing done between them: no pause ran
/// and no key was handed to the game. A backend tells it of its pauses and its polls and judges the
/// count; the game has settled when it polls at a picture that stands still.
class SettleDetector {
 public:
  /// A pause ran (the game is busy).
  void Paused() { paused_ = true; }
  /// At the start of a poll: the quiet polls in a row, this one included (1 after anything was done
  /// or the picture changed).
  int AtPoll(const Display& display);
  /// At the end of the poll: whether it hands a key to the game.
  void EndPoll(bool hands_key) { key_handed_ = hands_key; }
  /// The count of the last AtPoll.
  [[nodiscard]] int quiet_polls() const { return quiet_polls_; }

 private:
  ScreenSnapshot previous_poll_{};
  bool paused_ = false;
  bool key_handed_ = false;
  int quiet_polls_ = 0;
};

}  // namespace bumba
