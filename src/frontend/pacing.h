// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace bumba::frontend {

/// Times in nanoseconds of a monotonic clock.
using Nanoseconds = std::int64_t;

/// With nothing to show and no key, a poll waits at most this long for an event before it returns.
inline constexpr Nanoseconds kIdleWaitNs = 500'000'000;
/// Overrun of a run of pauses that is made up in the next ones (PauseClock).
inline constexpr Nanoseconds kMaxPauseDebtNs = 100'000'000;

/// The length of `counts` pause counts (10 ms per 3000), in nanoseconds.
Nanoseconds PauseLength(std::uint32_t counts);

/// Keeps a run of pauses true to length: a pause that overran (a frame that took long to show, a
/// late wake-up) shortens the next ones, so a 270-step flight takes 2.7 s plus its drawing.
class PauseClock {
 public:
  /// At most `max_debt_ns` of overrun is carried on; more is forgiven.
  explicit PauseClock(Nanoseconds max_debt_ns) : max_debt_ns_(max_debt_ns) {}
  /// A pause of `length_ns` begins at `now_ns`; returns when it should end.
  Nanoseconds Begin(Nanoseconds now_ns, Nanoseconds length_ns);
  /// The pause that began last ended at `now_ns`.
  void End(Nanoseconds now_ns);
  /// The game waited for a key: nothing is owed any more.
  void Forgive() { debt_ns_ = 0; }
  /// The overrun carried to the next pause.
  [[nodiscard]] Nanoseconds debt_ns() const { return debt_ns_; }

 private:
  Nanoseconds max_debt_ns_ = 0;
  Nanoseconds debt_ns_ = 0;
  Nanoseconds deadline_ns_ = 0;
};

/// What a poll should do about the picture and the wait.
enum class PollAction : std::uint8_t {
  kCarryOn,  // return at once: the game is drawing, or a key waits
  kPresent,  // show the picture (not before next_present_ns()), then return
  kWait,     // nothing new to show and no key: wait for an event
};

/// What a poll saw.
struct PollView {
  bool differs_from_shown = false;  // the picture is not the one on the screen
  int quiet_polls = 1;              // SettleDetector::AtPoll: the same picture, no pause, no key
  bool key_waiting = false;
};

/// Decides when the window shows a new frame: at most once per display refresh; within a pause
/// whenever the picture changed (what was drawn before a pause is what the pause shows); and at a
/// poll once the picture has stood still for three polls in a row, so a shell erased between
/// two polls of a flight step is never shown half-drawn (nor the first screen half-painted). A
/// poll waits for an event only when the game has settled: three quiet polls (a menu repaints a
/// moved cursor one pass after the key).
class FramePacer {
 public:
  /// Polls in a row with the same picture and no pause before a poll shows it.
  static constexpr int kQuietPolls = 3;

  /// How early a frame may go to a driver that holds it until the refresh is due.
  static constexpr Nanoseconds kVsyncEarly = 1'000'000;

  /// A pacer for a display that refreshes every `refresh_ns`; a frame is shown up to `early_ns`
  /// before its refresh is due (0 where nothing waits for the refresh: frames a full period apart).
  explicit FramePacer(Nanoseconds refresh_ns, Nanoseconds early_ns = kVsyncEarly)
      : refresh_ns_(refresh_ns), early_ns_(early_ns) {}
  /// At a poll.
  PollAction AtPoll(const PollView& view, Nanoseconds now_ns);
  /// In a pause that ends at `deadline_ns`: when to show the picture, or -1 for not in this pause.
  [[nodiscard]] Nanoseconds PresentInPause(bool differs_from_shown, Nanoseconds now_ns,
                                           Nanoseconds deadline_ns) const;
  /// A frame was shown at `now_ns`.
  void Presented(Nanoseconds now_ns) {
    last_present_ns_ = now_ns;
    presented_ = true;
  }
  /// The earliest time the next frame may be shown.
  [[nodiscard]] Nanoseconds next_present_ns() const { return last_present_ns_ + refresh_ns_ - early_ns_; }
  /// The display's refresh period.
  [[nodiscard]] Nanoseconds refresh_ns() const { return refresh_ns_; }

 private:
  // A picture that never stands still is still shown this often (in refresh periods).
  static constexpr int kStragglerPeriods = 4;

  Nanoseconds refresh_ns_ = 16'666'667;
  Nanoseconds early_ns_ = kVsyncEarly;
  Nanoseconds last_present_ns_ = -(Nanoseconds{1} << 40);
  bool presented_ = false;
  std::optional<Nanoseconds> first_seen_ns_;  // the first poll that saw a picture, before any frame
};

/// What a backend does for a poll of PacePoll.
struct PollSteps {
  std::function<void(Nanoseconds until_ns)> wait_to_present;  // takes events until a frame may go
  std::function<void()> present;                              // shows the picture
  std::function<void()> idle;                                 // the game waits for a key: so does the backend
};

/// The poll every front-end makes: what the pacer decides for `view` at `now_ns`, done through
/// `steps`. A game that waits for a key owes no pause any more.
void PacePoll(FramePacer& pacer, PauseClock& pause_clock, const PollView& view, Nanoseconds now_ns,
              const PollSteps& steps);

/// The pause every front-end makes: `length_ns` of the game's own time (what the pause clock owes
/// taken off), with what was drawn before it shown within it, and the time the player keeps the
/// game frozen meanwhile added to it: a freeze neither shortens a pause nor makes a debt. `steps`
/// is the backend's: Now() its monotonic clock; TakeEvents() delivers the input that came
/// meanwhile (which may freeze the game); DiffersFromShown() when the picture is not the one on
/// the screen; SleepUntil(ns) takes events till then (a freeze moving it on); Present() shows the
/// picture; FrozenNs() how long the player has had the game frozen so far. (A template, so a
/// backend's steps cost no more than its own calls.)
template <typename Steps>
void PacePause(FramePacer& pacer, PauseClock& pause_clock, Nanoseconds length_ns, Steps& steps) {
  const Nanoseconds start = steps.Now();
  const Nanoseconds frozen_at_start = steps.FrozenNs();
  const auto frozen_since_start = [&] { return steps.FrozenNs() - frozen_at_start; };
  const Nanoseconds deadline = pause_clock.Begin(start, length_ns);
  steps.TakeEvents();
  const Nanoseconds present_at =
      pacer.PresentInPause(steps.DiffersFromShown(), start, deadline + frozen_since_start());
  if (present_at >= 0) {
    steps.SleepUntil(present_at);
    steps.Present();
  }
  steps.SleepUntil(deadline + frozen_since_start());
  pause_clock.End(steps.Now() - frozen_since_start());
}

/// How long a poll of a game that waits for a key waits for an event: while a replay plays into
/// it one refresh (its next key comes unasked), else kIdleWaitNs.
constexpr Nanoseconds IdleWaitNs(bool replaying, Nanoseconds refresh_ns) {
  return replaying ? refresh_ns : kIdleWaitNs;
}

}  // namespace bumba::frontend
