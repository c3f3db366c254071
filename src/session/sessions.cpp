// SPDX-License-Identifier: MIT
#include "session/sessions.h"

#include <utility>

#include "services/time_base.h"

namespace bumba {
namespace {

// Sits between the game and an inner platform. Recording lets the inner platform act first, then
// notes the key or time the game will receive. Replay runs its stepper at each poll, answers the
// stepper's questions about settling, waits and marks, and adds up pauses to move a script-set
// time of day forward.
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
      now_ms_(std::move(now_ms)),
      wait_until_(std::move(wait_until)),
      start_ms_(now_ms_()),
      stepper_(std::move(script), keys, *this) {}

void ReplaySession::BeforePoll(const Display& display) {
  if (!active()) clock_.reset();  // the script's clock lasts to the poll after its end
  inner_.BeforePoll(display);
  settle_.AtPoll(display);
  stepper_.AtPoll(display);
  // The queue is measured after the stepper has run, so a key it just pushed counts.
  settle_.EndPoll(keys_.size() > 0);
}

// The empty-queue test holds back a further plain key or a shot until the game has taken the last
// key.
bool ReplaySession::Settled(bool /*first*/) { return settle_.quiet_polls() >= 4 && keys_.size() == 0; }

bool ReplaySession::Waited(std::uint64_t wait_ms, bool first) {
  if (first) wait_end_ms_ = now_ms_() + static_cast<std::int64_t>(wait_ms);
  return now_ms_() >= wait_end_ms_;
}

void ReplaySession::AwaitMark(std::uint64_t at_ms) {
  if (!wait_until_) return;  // without a way to wait, marks are not kept
  // Measured from the replay's start, not from the previous key, so delays do not add up: start
  // 5000 and mark 300 give 5300.
  const std::int64_t due_ms = start_ms_ + static_cast<std::int64_t>(at_ms);
  if (now_ms_() < due_ms) wait_until_(due_ms);
}

void ReplaySession::SetClock(const TimeOfDay& time) {
  clock_ = time;
  counts_since_clock_ = 0;
}

void ReplaySession::Shot(const std::string& /*name*/, const Display& /*display*/) {}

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
  // Dividing the running total, not each pause, keeps fractions of a hundredth from being lost.
  return TimeOfDayAt(HundredthsSinceMidnight(*clock_) + counts_since_clock_ / kCountsPerHundredth);
}

}  // namespace bumba
