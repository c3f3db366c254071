// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "services/time_base.h"
#include "services/tone_queue.h"
#include "session/script.h"
#include "shell/game_state.h"

namespace bumba {

/// Game time as a replay counts it where nothing is shown or heard: the pauses, the tones the game
/// waits for (played one after another on a timer of their own, as the tone timer does), and the
/// recording's time marks, which a key does not come before.
class QuietClock {
 public:
  /// Game time is counted in TimeBase::GameUnit, exact for both pause counts and ToneTicks.
  static constexpr std::uint64_t kUnitsPerCount = WholeMultiple<TimeBase::PauseCount, TimeBase::GameUnit>();
  static constexpr std::uint64_t kUnitsPerTick = WholeMultiple<TimeBase::ToneTick, TimeBase::GameUnit>();
  static constexpr std::uint64_t kUnitsPerMs = WholeMultiple<std::milli, TimeBase::GameUnit>();

  /// A pause of `counts` passed.
  void Pause(std::uint32_t counts) { now_ += counts * kUnitsPerCount; }
  /// Takes every entry out of `tones` onto the tone timer, as of `now_units`.
  void TakeTones(ToneQueue& tones, std::uint64_t now_units);
  /// The game waits for the tones taken so far to play out.
  void TonesPlayed() { now_ = std::max(now_, tones_end_); }
  /// The clock reads at least `ms`.
  void Reach(std::uint64_t ms) { now_ = std::max(now_, ms * kUnitsPerMs); }
  /// Starts again at `ms`, with no tone playing.
  void Reset(std::uint64_t ms) { now_ = tones_end_ = ms * kUnitsPerMs; }

  /// The time in units.
  [[nodiscard]] std::uint64_t units() const { return now_; }
  /// The time in whole milliseconds.
  [[nodiscard]] std::uint64_t ms() const { return now_ / kUnitsPerMs; }
  /// When the tones taken so far will have played out, in units.
  [[nodiscard]] std::uint64_t tones_end() const { return tones_end_; }

 private:
  std::uint64_t now_ = 0;
  std::uint64_t tones_end_ = 0;
};

/// The map of a recording: at which poll each moment of it comes, where its shots are fired and
/// where it ends (the game settled after its last token). Made by running the recording through
/// the game once with nothing shown, a few milliseconds for a battle.
class ReplayTimeline {
 public:
  /// Plays `script` from the game's `start` (its language and settings, as the replay starts it)
  /// to its end; the most polls after its last token that may pass before the game settles.
  static ReplayTimeline Of(const Script& script, const GameState& start,
                           std::uint64_t max_polls_after_end = 1'000'000);

  /// The moment of `poll` (counted from 1) in ms from the start.
  [[nodiscard]] std::uint64_t MsAtPoll(std::uint64_t poll) const;
  /// The first poll at `ms` or later; the end's poll past the end.
  [[nodiscard]] std::uint64_t PollAtMs(std::uint64_t ms) const;
  /// The poll at which the recording has played out and its game settled.
  [[nodiscard]] std::uint64_t end_poll() const { return end_poll_; }
  /// Its moment: the length of the recording.
  [[nodiscard]] std::uint64_t length_ms() const { return MsAtPoll(end_poll_); }
  /// The poll at which each shot is fired (the fire key taken), in order.
  [[nodiscard]] const std::vector<std::uint64_t>& shot_polls() const { return shot_polls_; }
  /// Their moments in ms: when the fire key came (the clock at the poll after).
  [[nodiscard]] const std::vector<std::uint64_t>& shot_ms() const { return shot_ms_; }

  /// Notes the clock at a poll (polls come in order).
  void AddPoll(std::uint64_t poll, std::uint64_t ms);
  /// Notes a shot fired at `poll`, once the poll after it has been noted.
  void AddShot(std::uint64_t poll) {
    shot_polls_.push_back(poll);
    shot_ms_.push_back(MsAtPoll(poll + 1));
  }
  /// Notes the end.
  void End(std::uint64_t poll) { end_poll_ = poll; }

 private:
  struct Step {
    std::uint64_t poll = 0;  // from this poll on ...
    std::uint64_t ms = 0;    // ... the clock reads this
  };
  std::vector<Step> steps_;  // one where the clock moved
  std::vector<std::uint64_t> shot_polls_;
  std::vector<std::uint64_t> shot_ms_;
  std::uint64_t end_poll_ = 1;
};

}  // namespace bumba
