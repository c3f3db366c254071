// SPDX-License-Identifier: MIT
#include "session/sessions.h"

#include <utility>

#include "services/time_base.h"

namespace bumba {
namespace {

constexpr std::uint64_t kCountsPerHundredth = TimeBase::kPauseCountsPerSecond / 100;

}  // namespace

void RecordingSession::BeforePoll(const Display& display) {
  inner_.BeforePoll(display);
  recorder_.AtPoll(keys_.Peek());  // only PollKey takes keys out: the oldest is this poll's
}

TimeOfDay RecordingSession::LocalTime() {
  const TimeOfDay time = inner_.LocalTime();
  recorder_.ClockRead(time);
  return time;
}

ReplaySession::ReplaySession(Platform& inner, KeyQueue& keys, Script script, Milliseconds now_ms,
                             WaitUntil wait_until)
    : ForwardingPlatform(inner),
      keys_(keys),
      script_(std::move(script)),
      token_(script_.begin()),
      now_ms_(std::move(now_ms)),
      wait_until_(std::move(wait_until)),
      start_ms_(now_ms_()) {}

void ReplaySession::BeforePoll(const Display& display) {
  if (!active()) clock_.reset();  // the script's clock lasts to the poll after its end
  inner_.BeforePoll(display);
  settle_.AtPoll(display);
  while (active() && ActOnToken()) {
  }
  settle_.EndPoll(keys_.size() > 0);
}

bool ReplaySession::ActOnToken() {
  const ScriptToken& token = *token_;
  switch (token.action) {
    case ScriptAction::kKey:
      if (!token.at_once && !ActWhenSettled()) return false;
      if (token.at_ms && wait_until_) {
        const std::int64_t due_ms = start_ms_ + static_cast<std::int64_t>(*token.at_ms);
        if (now_ms_() < due_ms) wait_until_(due_ms);
        if (!active()) return false;  // stopped while it waited
      }
      keys_.Push(token.key);
      break;
    case ScriptAction::kPolls:
      if (!PollsDone(token.amount, token_started_, polls_left_)) return false;
      break;
    case ScriptAction::kWait:
      if (!token_started_) {
        token_started_ = true;
        wait_end_ms_ = now_ms_() + static_cast<std::int64_t>(token.amount);
      }
      if (now_ms_() < wait_end_ms_) return false;
      break;
    case ScriptAction::kClock:
      clock_ = token.time;
      counts_since_clock_ = 0;
      break;
    case ScriptAction::kShot:
      if (!ActWhenSettled()) return false;
      break;
    case ScriptAction::kLanguage:
    case ScriptAction::kSettings: break;  // read before the game started
  }
  ++next_;
  ++token_;
  token_started_ = false;
  return true;
}

void ReplaySession::Pause(std::uint32_t counts, const Display& display) {
  settle_.Paused();
  counts_since_clock_ += counts;
  inner_.Pause(counts, display);
}

void ReplaySession::WaitForToneRoom() {
  settle_.Paused();
  inner_.WaitForToneRoom();
}

void ReplaySession::WaitForTonesPlayed() {
  settle_.Paused();
  inner_.WaitForTonesPlayed();
}

TimeOfDay ReplaySession::LocalTime() {
  if (!clock_) return inner_.LocalTime();
  return TimeOfDayAt(HundredthsSinceMidnight(*clock_) + counts_since_clock_ / kCountsPerHundredth);
}

}  // namespace bumba
