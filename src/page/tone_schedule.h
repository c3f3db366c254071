// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "frontend/pacing.h"
#include "services/tone_queue.h"

namespace bumba::page {

using frontend::Nanoseconds;

/// A tone entry with the times it sounds from and to, on the clock the schedule was pumped with.
struct ScheduledTone {
  ToneEntry entry{};
  Nanoseconds start_ns = 0;
  Nanoseconds end_ns = 0;
};

/// The tone timer of an output that plays sound at given times (a page's audio clock) rather than
/// sample by sample. An entry leaves the queue `lead_ns` before it is due to sound and is handed on
/// with its start and end; the times of a run of entries are the run's start plus the exact length
/// of all ToneTicks before them, so no number of beeps drifts. The queue runs dry at the end of the
/// last entry; an entry queued after that starts a new run, and so does one whose start has passed
/// by the time a pump hands it on (it is delayed, never shortened). Pump right after entries are
/// queued, so the schedule tells entries queued after the end from entries that waited for a pump.
class ToneSchedule {
 public:
  /// A schedule that hands entries on `lead_ns` ahead of their start (the output's latency). An
  /// entry handed on less than `margin_ns` before its start may already be past for the output
  /// (it renders ahead of its clock), so it starts a new run.
  ToneSchedule(Nanoseconds lead_ns, Nanoseconds margin_ns) : lead_ns_(lead_ns), margin_ns_(margin_ns) {}

  /// Takes from `tones` every entry that is due to start by `now_ns` + lead and returns them.
  std::vector<ScheduledTone> Pump(ToneQueue& tones, Nanoseconds now_ns);
  /// True while an entry handed on has not finished sounding at `now_ns`.
  [[nodiscard]] bool busy(Nanoseconds now_ns) const { return running_ && now_ns < end_ns_; }
  /// When the next Pump may find something to do: lead before the last entry's end (an entry in
  /// the queue is then due), or -1 when the run is over.
  [[nodiscard]] Nanoseconds next_due_ns() const { return running_ ? end_ns_ - lead_ns_ : -1; }
  /// The end of the last entry handed on.
  [[nodiscard]] Nanoseconds end_ns() const { return end_ns_; }

 private:
  [[nodiscard]] Nanoseconds RunTime(std::uint64_t ticks) const;

  Nanoseconds lead_ns_ = 0;
  Nanoseconds margin_ns_ = 0;
  bool running_ = false;
  Nanoseconds run_start_ns_ = 0;
  std::uint64_t run_ticks_ = 0;  // ToneTicks of the run up to the end of the last entry
  Nanoseconds end_ns_ = 0;
  bool left_empty_ = true;  // the last pump left nothing in the queue
};

}  // namespace bumba::page
