// SPDX-License-Identifier: MIT
#include "page/tone_schedule.h"

#include "services/time_base.h"

namespace bumba::page {

Nanoseconds ToneSchedule::RunTime(std::uint64_t ticks) const {
  // ticks x 2048 / 1193182 s in whole nanoseconds, rounded down, without overflow for any run.
  constexpr std::uint64_t kNum = TimeBase::ToneTick::num * 1'000'000'000ULL;
  constexpr std::uint64_t kDen = TimeBase::ToneTick::den;
  const std::uint64_t whole = ticks / kDen;
  const std::uint64_t rest = ticks % kDen;
  return run_start_ns_ + static_cast<Nanoseconds>(whole * kNum + rest * kNum / kDen);
}

std::vector<ScheduledTone> ToneSchedule::Pump(ToneQueue& tones, Nanoseconds now_ns) {
  std::vector<ScheduledTone> handed;
  // The run is over once its last entry ended with nothing queued: entries queued since the last
  // pump left the queue empty start afresh. Entries that waited in the queue join the run when the
  // pump comes late but before they are due, so a game that keeps the queue fed never shifts a beep.
  if (running_ && now_ns >= end_ns_ && (left_empty_ || tones.size() == 0)) running_ = false;
  while (tones.size() > 0 && (!running_ || now_ns >= end_ns_ - lead_ns_)) {
    const std::optional<ToneEntry> entry = tones.Pop();
    if (!entry) break;
    // An entry whose time has already passed when the pump comes (the page's thread was held up)
    // starts a new run lead from now instead: it sounds late but whole, never cut short or lost.
    if (!running_ || end_ns_ < now_ns + margin_ns_) {
      running_ = true;
      run_start_ns_ = now_ns + lead_ns_;
      run_ticks_ = 0;
      end_ns_ = run_start_ns_;
    }
    ScheduledTone tone;
    tone.entry = *entry;
    tone.start_ns = end_ns_;
    run_ticks_ += entry->ticks;
    end_ns_ = RunTime(run_ticks_);
    tone.end_ns = end_ns_;
    handed.push_back(tone);
  }
  left_empty_ = tones.size() == 0;
  return handed;
}

}  // namespace bumba::page
