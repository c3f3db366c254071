// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "services/key_queue.h"
#include "services/platform.h"
#include "services/screen_watch.h"
#include "session/forwarding_platform.h"
#include "session/replay_control.h"
#include "session/script.h"
#include "session/script_recorder.h"
#include "session/script_stepper.h"

namespace bumba {

/// The recording session: passes every platform call on to another one and tells a ScriptRecorder
/// what the game received: the key each poll hands over and each time of day read. Any backend can record so.
class RecordingSession final : public ForwardingPlatform {
 public:
  /// Records the game played over `inner`, whose key queue is `keys`.
  RecordingSession(Platform& inner, KeyQueue& keys, ScriptRecorder& recorder)
      : ForwardingPlatform(inner), keys_(keys), recorder_(recorder) {}

  // The platform calls it watches, as services/platform.h documents them.
  void BeforePoll(const Display& display) override;
  TimeOfDay LocalTime() override;

 private:
  KeyQueue& keys_;
  ScriptRecorder& recorder_;
};

/// The replay session: plays a run script into a game over another platform, in that platform's
/// own time: keys go into the key queue at the polls the script gives (a plain key once the game has
/// settled), `clock:` sets the time of day, which then runs on with the game's pauses, `wait:MS`
/// lets that many milliseconds of the given clock pass, and a shot only waits for the game to
/// settle. A key with a recording's time mark is not put in before that time since the replay
/// began: the poll at which it goes in waits for it, so the replay keeps the recording's pace and
/// its polls. Once the script is used up (or stopped), every call is the other platform's alone.
class ReplaySession final : public ForwardingPlatform, public ReplayControl, private StepRules {
 public:
  /// A monotonic clock in milliseconds, for `wait:` and time marks.
  using Milliseconds = std::function<std::int64_t()>;
  /// Waits (taking the other platform's events) until the clock reads the given time, or less
  /// long if the replay is stopped meanwhile.
  using WaitUntil = std::function<void(std::int64_t until_ms)>;

  /// Plays `script` into the game over `inner`, whose key queue is `keys`; time marks are kept
  /// only with `wait_until`.
  ReplaySession(Platform& inner, KeyQueue& keys, Script script, Milliseconds now_ms,
                WaitUntil wait_until = {});

  // The platform calls it changes, as services/platform.h documents them.
  void BeforePoll(const Display& display) override;
  void Pause(std::uint32_t counts, const Display& display) override;
  void WaitForToneRoom() override;
  void WaitForTonesPlayed() override;
  TimeOfDay LocalTime() override;

  // The replay control, as session/replay_control.h documents it.
  [[nodiscard]] bool active() const override { return !stepper_.done(); }
  void Stop() override { stepper_.Stop(); }
  /// Number of tokens acted on so far.
  [[nodiscard]] std::size_t tokens_done() const { return stepper_.tokens_done(); }

 private:
  // The replay's own rules for the stepper: settled as the headless platform judges it, its
  // clock the given one, the time of day its own, shots nothing.
  bool Settled(bool first) override;
  bool Waited(std::uint64_t wait_ms, bool first) override;
  bool IdlePollsPass() override { return false; }  // a replay keeps the recording's polls
  void AwaitMark(std::uint64_t at_ms) override;
  void SetClock(const TimeOfDay& time) override;
  void Shot(const std::string& name, const Display& display) override;

  KeyQueue& keys_;
  Milliseconds now_ms_;
  WaitUntil wait_until_;
  std::int64_t start_ms_ = 0;
  std::int64_t wait_end_ms_ = 0;
  SettleDetector settle_;
  std::optional<TimeOfDay> clock_;  // the time of day set by the script
  std::uint64_t counts_since_clock_ = 0;
  ScriptStepper stepper_;  // last: it steps with the rules above
};

}  // namespace bumba
