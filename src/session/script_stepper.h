// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "services/key_queue.h"
#include "services/platform.h"
#include "session/script.h"

namespace bumba {

class Display;

/// What a session that steps a script brings of its own: how it judges the game settled, how its
/// clock lets a wait pass and keeps a recording's time marks, what it does with the time of day
/// and with a shot. The replay and the headless driver each have theirs.
class StepRules {
 public:
  StepRules() = default;
  StepRules(const StepRules&) = delete;
  StepRules& operator=(const StepRules&) = delete;
  virtual ~StepRules() = default;

  /// The settle rule: true when a plain key or a shot may go now. Asked at each poll of one wait
  /// to settle, `first` at its first.
  virtual bool Settled(bool first) = 0;
  /// The clock: true once `wait_ms` of it have passed since the wait began (`first`: it begins now).
  virtual bool Waited(std::uint64_t wait_ms, bool first) = 0;
  /// True when the polls a `polls:` token still waits for may all pass at once (a game that only
  /// waits for a key, between whose polls no time passes).
  virtual bool IdlePollsPass() = 0;
  /// A key recorded `at_ms` after its recording began is about to go in: wait for that moment if
  /// this clock keeps the recording's pace (the stepper may be stopped meanwhile).
  virtual void AwaitMark(std::uint64_t at_ms) = 0;
  /// `clock:` sets the time of day the game reads.
  virtual void SetClock(const TimeOfDay& time) = 0;
  /// The shot sink: the screen `display` shows is the shot `name` (the game has settled).
  virtual void Shot(const std::string& name, const Display& display) = 0;
};

/// Steps a run script into a game, one poll at a time: keys go into the key queue (a plain key
/// once the game has settled), `polls:N` lets that many polls go by, `wait:MS` lets the clock
/// pass, `clock:` and shots go to the rules. The one interpreter of the script's tokens.
class ScriptStepper {
 public:
  /// Steps `script` into the game whose key queue is `keys`, by `rules` (which outlive this).
  ScriptStepper(Script script, KeyQueue& keys, StepRules& rules)
      : script_(std::move(script)), token_(script_.begin()), keys_(keys), rules_(rules) {}
  ScriptStepper(const ScriptStepper&) = delete;  // its place in the script points into it
  ScriptStepper& operator=(const ScriptStepper&) = delete;
  ~ScriptStepper() = default;

  /// Acts at one poll on every token that can go now, up to the first that must wait for a later
  /// poll; `display` is the screen the poll shows.
  void AtPoll(const Display& display);
  /// Waits for the game to settle once the script is used up; true when it has.
  bool SettledAtEnd() { return Settle(); }

  /// True once every token has been acted on, or the stepper was stopped.
  [[nodiscard]] bool done() const { return next_ == script_.size(); }
  /// Leaves the rest of the script unplayed.
  void Stop() { next_ = script_.size(); }
  /// Number of tokens acted on so far.
  [[nodiscard]] std::size_t tokens_done() const { return next_; }

 private:
  /// Acts on the current token; false when it must wait for a later poll.
  bool ActOnToken(const Display& display);
  bool Settle();

  Script script_;
  Script::Iterator token_;  // the token at next_
  KeyQueue& keys_;
  StepRules& rules_;
  std::size_t next_ = 0;
  bool token_started_ = false;  // the current token has begun waiting
  std::uint64_t polls_left_ = 0;
};

}  // namespace bumba
