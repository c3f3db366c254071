// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace bumba {

/// What a viewer of a replay can be asked by a key, a gamepad button or the page.
enum class ViewerCommand : std::uint8_t {
  kPlayPause,     // stand still, or go on
  kBack,          // five seconds back
  kForward,       // five seconds on
  kPreviousShot,  // to the shot before the position (or the one just passed)
  kNextShot,      // to the next shot
  kSlower,        // the next lower speed
  kFaster,        // the next higher speed
  kRestart,       // from the start again
};

/// Where a viewed replay stands, for the window's title and the page's timeline.
struct ViewerStatus {
  std::uint64_t position_ms = 0;
  std::uint64_t length_ms = 0;
  int speed_num = 1;  // the speed is speed_num / speed_den
  int speed_den = 1;
  bool paused = false;
  const std::vector<std::uint64_t>* shot_ms = nullptr;  // the shots' moments, lasting as the viewer
};

/// What a backend may do with a replay that plays into its game: ask whether it still plays and
/// end it, handing the game to the player's keys; where a viewer plays it, also seek and change
/// its speed.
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

  /// Asks the viewer for something; a plain replay has no viewer and ignores it.
  virtual void Command(ViewerCommand /*command*/) {}
  /// Asks the viewer to go to `ms` from the start; a plain replay ignores it.
  virtual void SeekToMs(std::uint64_t /*ms*/) {}
  /// True while something asked of the viewer waits for the game: a backend's wait ends early.
  [[nodiscard]] virtual bool asked() const { return false; }
  /// Where the viewer stands; nothing for a plain replay.
  [[nodiscard]] virtual std::optional<ViewerStatus> status() const { return std::nullopt; }
};

class Platform;

/// A replay that a front-end plays in a viewer, which may start the game afresh (for a seek
/// back); the session stack holds it by this alone, so a front-end without a viewer links none.
class ViewedReplay : public ReplayControl {
 public:
  /// Runs one game over `platform` (the replay) from its start, and returns its exit status.
  using PlayGame = std::function<int(Platform& platform)>;

  /// Plays the game by `play` until it ends, starting it again after each seek back.
  virtual int Run(const PlayGame& play) = 0;
};

}  // namespace bumba
