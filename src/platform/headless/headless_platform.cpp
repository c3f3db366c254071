// SPDX-License-Identifier: MIT
#include "platform/headless/headless_platform.h"

namespace bumba {

// Runs the game on a virtual clock, now_, that moves only in AdvanceTime, which pauses and tone
// waits call. PlayUntil then ends the entries that are due, and StartNextEntry pops the following
// one. At a poll, settle_ sees the screen before the hook runs, so the hook can ask settled(), and
// the keys are counted after it, so those it adds are included.
void HeadlessPlatform::BeforePoll(const Display& display) {
  settle_.AtPoll(display);
  if (poll_hook_) poll_hook_(display);
  settle_.EndPoll(keys_.size() > 0);  // this poll is about to return a key
}

void HeadlessPlatform::Pause(std::uint32_t counts, const Display& /*display*/) {
  CountPause();
  AdvanceTime(static_cast<std::uint64_t>(counts) * kUnitsPerCount);
}

void HeadlessPlatform::TonesQueued() {
  PlayUntil(now_);
  if (!playing_) {
    // The stopped timer starts again: the first entry begins at the next timer tick.
    const std::uint64_t next_tick = (now_ + kUnitsPerTick - 1) / kUnitsPerTick * kUnitsPerTick;
    // Rounded up; a now_ exactly on a tick starts the entry at once.
    StartNextEntry(next_tick);
  }
}

void HeadlessPlatform::WaitForToneRoom() {
  CountPause();
  if (!playing_) TonesQueued();
  // Reaching the end of the current entry makes PlayUntil pop the next, which frees a place.
  if (playing_) AdvanceTime(entry_end_ > now_ ? entry_end_ - now_ : 0);
}

void HeadlessPlatform::WaitForTonesPlayed() {
  CountPause();
  while (playing_) AdvanceTime(entry_end_ > now_ ? entry_end_ - now_ : 0);
}

void HeadlessPlatform::CountPause() {
  ++pauses_;
  settle_.Paused();
}

TimeOfDay HeadlessPlatform::LocalTime() {
  return TimeOfDayAt(clock_base_hundredths_ + (now_ - clock_set_at_) / kUnitsPerHundredth);
}

void HeadlessPlatform::SetTimeOfDay(TimeOfDay time) {
  clock_base_hundredths_ = HundredthsSinceMidnight(time) % kHundredthsPerDay;
  clock_set_at_ = now_;
}

void HeadlessPlatform::AdvanceTime(std::uint64_t units) {
  if (time_listener_ && units > 0) time_listener_(units);
  now_ += units;
  if (held_) {
    if (playing_) entry_end_ += units;  // the tone sounding now goes on where it stood
    return;
  }
  PlayUntil(now_);
}

void HeadlessPlatform::PlayUntil(std::uint64_t time) {
  while (playing_ && entry_end_ <= time) {
    playing_ = false;
    // Starts at the old entry's end, not at `time`, so one long step plays several entries without
    // gaps.
    StartNextEntry(entry_end_);
  }
}

void HeadlessPlatform::StartNextEntry(std::uint64_t start) {
  const auto entry = tones_.Pop();
  if (!entry) return;  // queue empty: the timer stops
  playing_ = true;
  entry_end_ = start + static_cast<std::uint64_t>(entry->ticks) * kUnitsPerTick;
  if (tone_listener_) tone_listener_({start / kUnitsPerTick, entry->frequency_hz, entry->ticks});
}

}  // namespace bumba
