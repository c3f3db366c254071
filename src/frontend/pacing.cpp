// SPDX-License-Identifier: MIT
#include "frontend/pacing.h"

#include <algorithm>
#include <chrono>

#include "services/time_base.h"

namespace bumba::frontend {

Nanoseconds PauseLength(std::uint32_t counts) {
  // Exact before rounding down to whole nanoseconds.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(TimeBase::PauseCounts(counts)).count();
}

Nanoseconds PauseClock::Begin(Nanoseconds now_ns, Nanoseconds length_ns) {
  deadline_ns_ = now_ns + length_ns - debt_ns_;
  return deadline_ns_;
}

void PauseClock::End(Nanoseconds now_ns) {
  debt_ns_ = std::clamp<Nanoseconds>(now_ns - deadline_ns_, 0, max_debt_ns_);
}

PollAction FramePacer::AtPoll(const PollView& view, Nanoseconds now_ns) {
  const bool settled = view.quiet_polls >= kQuietPolls;
  if (view.differs_from_shown) {
    // Before the first frame a picture waits from the first poll that saw it: the first frame
    // shown is a finished one, not the first stroke of it.
    if (!presented_ && !first_seen_ns_) first_seen_ns_ = now_ns;
    const Nanoseconds waiting_since = presented_ ? last_present_ns_ : *first_seen_ns_;
    const bool overdue = now_ns - waiting_since >= kStragglerPeriods * refresh_ns_;
    return settled || overdue ? PollAction::kPresent : PollAction::kCarryOn;
  }
  return settled && !view.key_waiting ? PollAction::kWait : PollAction::kCarryOn;
}

Nanoseconds FramePacer::PresentInPause(bool differs_from_shown, Nanoseconds now_ns,
                                       Nanoseconds deadline_ns) const {
  if (!differs_from_shown) return -1;
  const Nanoseconds due = std::max(now_ns, next_present_ns());
  return due <= deadline_ns ? due : -1;
}

void PacePoll(FramePacer& pacer, PauseClock& pause_clock, const PollView& view, Nanoseconds now_ns,
              const PollSteps& steps) {
  switch (pacer.AtPoll(view, now_ns)) {
    case PollAction::kCarryOn: break;
    case PollAction::kPresent:
      steps.wait_to_present(pacer.next_present_ns());
      steps.present();
      break;
    case PollAction::kWait:
      pause_clock.Forgive();
      steps.idle();
      break;
  }
}

}  // namespace bumba::frontend
