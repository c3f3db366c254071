// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "services/key_queue.h"
#include "services/platform.h"
#include "services/tone_queue.h"
#include "session/forwarding_platform.h"
#include "session/replay_control.h"
#include "session/replay_timeline.h"
#include "session/script.h"
#include "session/sessions.h"

namespace bumba {

/// Where a seek landed, and where the viewer stood when it was asked for: the poll and moment it
/// reckoned the seek from (a shot before or after it, five seconds either side).
struct ViewerLanding {
  std::uint64_t poll = 0;
  std::uint64_t from_poll = 0;
  std::uint64_t from_ms = 0;
};

/// What a viewer needs of the front-end it plays in, besides its platform calls.
class ViewerHost {
 public:
  ViewerHost() = default;
  ViewerHost(const ViewerHost&) = delete;
  ViewerHost& operator=(const ViewerHost&) = delete;
  virtual ~ViewerHost() = default;

  /// The front-end's monotonic clock in milliseconds.
  virtual std::int64_t ViewerNowMs() = 0;
  /// Waits, taking events, until that clock reads `until_ms`, or less long once the replay asks
  /// something (ReplayControl::asked) or has ended.
  virtual void ViewerWaitUntilMs(std::int64_t until_ms) = 0;
  /// Shows `display` at once: where a seek landed (`landing.poll` of the game).
  virtual void ViewerShow(const Display& display, const ViewerLanding& landing) = 0;
  /// Shows `display` if it is not on the screen and waits for an event (at most a moment): the
  /// viewer stands still.
  virtual void ViewerStandStill(const Display& display) = 0;
  /// Holds the sound (what plays stands still, nothing more is taken from the tone queue), or lets
  /// it go on.
  virtual void ViewerHoldSound(bool hold) = 0;
};

/// The speeds a viewer plays at, slowest first, as fractions.
struct ViewerSpeed {
  int num = 1;
  int den = 1;
};
inline constexpr std::array<ViewerSpeed, 6> kViewerSpeeds{{{1, 4}, {1, 2}, {1, 1}, {2, 1}, {4, 1}, {8, 1}}};
/// How far Left and Right seek.
inline constexpr std::uint64_t kViewerStepMs = 5000;

/// Plays a recording into the game with a viewer's controls: standing still and going on, seeking
/// by five seconds, to a shot or to any moment, from the start again, at a quarter of the speed up
/// to eight times it. A seek runs the game from the start (or, forward, from where it is) to the
/// poll of the target with nothing shown or heard and game time on a quiet clock, then plays on:
/// the game is exactly repeatable, so every picture after a seek is the one a straight playback
/// shows there. Away from 1x the tones are silent (their lengths still pace the game).
///
/// It is the platform under the replay: the game runs over a ReplaySession over it, over the
/// front-end's platform. Run plays the game, afresh after each seek back.
class ReplayViewer final : public ForwardingPlatform, public ViewedReplay {
 public:
  // PlayGame (ViewedReplay's) runs one game over the replay from the start it was given to the
  // viewer, called again with a fresh replay after each seek back.

  /// A viewer of `script` over the front-end's `inner` platform, whose queues are `keys` and
  /// `tones`, for a game that starts as `start` (its language and settings) each time.
  ReplayViewer(Platform& inner, ViewerHost& host, KeyQueue& keys, ToneQueue& tones, Script script,
               const GameState& start);

  /// Plays the game by `play` until it ends, starting it again after each seek back.
  int Run(const PlayGame& play) override;

  // The platform calls it changes, as services/platform.h documents them.
  void BeforePoll(const Display& display) override;
  void Pause(std::uint32_t counts, const Display& display) override;
  void TonesQueued() override;
  void WaitForToneRoom() override;
  void WaitForTonesPlayed() override;

  // The replay control, as session/replay_control.h documents it.
  [[nodiscard]] bool active() const override;
  void Stop() override;
  void Command(ViewerCommand command) override;
  void SeekToMs(std::uint64_t ms) override;
  [[nodiscard]] bool asked() const override { return seek_poll_.has_value() || paused_; }
  [[nodiscard]] std::optional<ViewerStatus> status() const override;

  /// The map of the recording.
  [[nodiscard]] const ReplayTimeline& timeline() const { return timeline_; }
  /// Polls of the game running now, so far.
  [[nodiscard]] std::uint64_t poll() const { return poll_; }
  /// The replay's clock in ms: the recording's own time, as a recording of the game may mark it.
  [[nodiscard]] std::int64_t replay_ms() const { return ReplayMs(); }

 private:
  [[nodiscard]] bool fast() const { return target_poll_ != 0; }
  [[nodiscard]] bool silent() const { return fast() || speed().num != speed().den; }
  [[nodiscard]] const ViewerSpeed& speed() const { return kViewerSpeeds[speed_index_]; }
  /// The replay's clock: the quiet clock in a seek, else the front-end's at the speed.
  [[nodiscard]] std::int64_t ReplayMs() const;
  /// The replay waits for a key's time mark.
  void WaitForReplayMs(std::int64_t until_ms);
  /// The front-end's clock when the replay's reads `replay_ms` at this speed.
  [[nodiscard]] std::int64_t HostMsAt(std::int64_t replay_ms) const;
  /// The replay's clock reads `replay_ms` from now on.
  void Anchor(std::int64_t replay_ms);
  /// Acts on a seek that was asked for, and stands still while paused.
  void ActOnAsked(const Display& display);
  /// Asks for a seek to `poll`, reckoned from where the viewer stands.
  void SeekToPoll(std::uint64_t poll);
  /// The poll a seek asked for goes to, else the one of now.
  [[nodiscard]] std::uint64_t BasePoll() const { return seek_poll_.value_or(fast() ? target_poll_ : poll_); }
  /// The poll of the shot before the base, or the start.
  [[nodiscard]] std::uint64_t PreviousShotPoll() const;
  /// The poll of the shot after the base, or the end.
  [[nodiscard]] std::uint64_t NextShotPoll() const;
  /// Where the viewer stands, in ms.
  [[nodiscard]] std::uint64_t PositionMs() const;
  /// Stands still, or goes on; the replay's clock with it.
  void SetPaused(bool paused);
  /// The seek reached its poll.
  void Arrive(const Display& display);
  /// The tones' time now, in quiet clock units.
  [[nodiscard]] std::uint64_t ToneUnitsNow() const;

  ViewerHost& host_;
  KeyQueue& keys_;
  ToneQueue& tones_;
  Script script_;
  ReplayTimeline timeline_;
  ReplaySession* replaying_ = nullptr;  // the replay of the game running now
  std::uint64_t poll_ = 0;
  std::uint64_t target_poll_ = 0;           // while not 0: a seek runs quietly to this poll
  std::optional<std::uint64_t> seek_poll_;  // a seek asked for, not yet begun
  ViewerLanding landing_;                   // the last seek asked for: where from, and where to
  bool stopped_ = false;                    // Esc twice: the keys play
  bool paused_ = false;
  std::size_t speed_index_ = 2;
  QuietClock quiet_;
  std::int64_t anchor_replay_ms_ = 0;  // the replay's clock read this ...
  std::int64_t anchor_host_ms_ = 0;    // ... when the front-end's read this
  std::uint64_t count_carry_ = 0;      // pause counts owed by a slowed or sped-up pause
  const Display* display_ = nullptr;   // as last handed in
};

}  // namespace bumba
