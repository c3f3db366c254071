// SPDX-License-Identifier: MIT
#include "frontend/pacing.h"

#include <gtest/gtest.h>

#include <string>

namespace bumba::frontend {
namespace {

constexpr Nanoseconds kMs = 1'000'000;
constexpr Nanoseconds kRefresh = 16'666'667;

TEST(PauseLength, CountsAreTenMillisecondsPerThreeThousand) {
  EXPECT_EQ(PauseLength(3000), 10 * kMs);     // a flight step
  EXPECT_EQ(PauseLength(20000), 66'666'666);  // the yellow disc
  EXPECT_EQ(PauseLength(10000), 33'333'333);  // the red disc: two frames at 60 Hz
  EXPECT_EQ(PauseLength(0), 0);
}

// A run of pauses where some steps cost `work` before the pause can end (a frame shown at vsync).
Nanoseconds RunPauses(PauseClock& clock, int steps, Nanoseconds length, Nanoseconds slow_work,
                      int slow_every) {
  Nanoseconds now = 0;
  for (int step = 0; step < steps; ++step) {
    const Nanoseconds deadline = clock.Begin(now, length);
    const Nanoseconds busy_until = now + (step % slow_every == 0 ? slow_work : 0);
    now = std::max(deadline, busy_until);
    clock.End(now);
  }
  return now;
}

TEST(PauseClock, OverrunsAreMadeUpSoAFlightKeepsItsLength) {
  // 270 flight steps of 10 ms; every other step is held up 16.7 ms by a frame. Without carrying
  // the overrun on the flight would last 3.6 s; with it, 2.7 s and at most one overrun more.
  PauseClock clock(100 * kMs);
  const Nanoseconds total = RunPauses(clock, 270, 10 * kMs, kRefresh, 2);
  EXPECT_GE(total, 2700 * kMs);
  EXPECT_LE(total, 2700 * kMs + kRefresh);
}

TEST(PauseClock, OnlyABoundedOverrunIsCarried) {
  PauseClock clock(100 * kMs);
  clock.Begin(0, 10 * kMs);
  clock.End(1000 * kMs);  // the process was stopped for a second
  EXPECT_EQ(clock.debt_ns(), 100 * kMs);
  EXPECT_EQ(clock.Begin(1000 * kMs, 10 * kMs), 910 * kMs);  // ends at once; the rest still owed
  clock.End(1000 * kMs);
  EXPECT_EQ(clock.debt_ns(), 90 * kMs);
  clock.Forgive();
  EXPECT_EQ(clock.Begin(2000 * kMs, 10 * kMs), 2010 * kMs);
}

struct Poll {
  bool differs{};
  int quiet_polls{};  // as the SettleDetector counts them
  bool key_waiting = false;
};

PollAction At(FramePacer& pacer, const Poll& poll, Nanoseconds now) {
  return pacer.AtPoll({poll.differs, poll.quiet_polls, poll.key_waiting}, now);
}

TEST(FramePacer, FlightStepsShowTheShellOnlyInsidePauses) {
  // Each step: shell drawn, pause (which shows it), shell erased, two polls. The erased picture
  // differs from the one shown, but it never stands still for three polls: it is not shown.
  FramePacer pacer(kRefresh);
  Nanoseconds now = 0;
  for (int step = 0; step < 50; ++step) {
    const Nanoseconds deadline = now + 10 * kMs;
    const Nanoseconds at = pacer.PresentInPause(true, now, deadline);
    if (at >= 0) pacer.Presented(at);
    now = deadline;
    EXPECT_EQ(At(pacer, {true, 1}, now), PollAction::kCarryOn) << step;  // after the pause
    EXPECT_EQ(At(pacer, {true, 2}, now), PollAction::kCarryOn) << step;
  }
}

TEST(FramePacer, PausesShowAtMostOnceARefresh) {
  FramePacer pacer(kRefresh);
  EXPECT_EQ(pacer.PresentInPause(true, 0, 10 * kMs), 0);  // nothing shown yet: at once
  pacer.Presented(0);
  EXPECT_EQ(pacer.PresentInPause(true, 10 * kMs, 20 * kMs), kRefresh - kMs);  // later in this pause
  EXPECT_EQ(pacer.PresentInPause(true, 2 * kMs, 12 * kMs), -1);               // the refresh is past its end
  EXPECT_EQ(pacer.PresentInPause(false, 30 * kMs, 40 * kMs), -1);             // nothing new to show
  EXPECT_EQ(pacer.PresentInPause(true, 0, 66 * kMs), kRefresh - kMs);         // a long pause waits for it
  // Nothing holds a frame for the refresh: frames go a whole period apart.
  FramePacer unsynced(kRefresh, 0);
  unsynced.Presented(0);
  EXPECT_EQ(unsynced.PresentInPause(true, 10 * kMs, 20 * kMs), kRefresh);
}

TEST(FramePacer, MenuKeyIsShownOnceThePictureSettlesAndThenThePollWaits) {
  FramePacer pacer(kRefresh);
  pacer.Presented(0);
  const Nanoseconds t = 5 * kMs;  // soon after the last frame: no straggler rule
  // The key arrives; the menu repaints the cursor one pass later; three quiet polls show it.
  EXPECT_EQ(At(pacer, {false, 1}, t), PollAction::kCarryOn);  // acting on the key
  EXPECT_EQ(At(pacer, {false, 2}, t), PollAction::kCarryOn);  // not settled yet: no waiting
  EXPECT_EQ(At(pacer, {true, 1}, t), PollAction::kCarryOn);   // the cursor repainted
  EXPECT_EQ(At(pacer, {true, 2}, t), PollAction::kCarryOn);
  EXPECT_EQ(At(pacer, {true, 3}, t), PollAction::kPresent);
  pacer.Presented(t);
  EXPECT_EQ(At(pacer, {false, 4}, t), PollAction::kWait);
}

TEST(FramePacer, AKeyWaitingInTheQueueIsNeverWaitedOver) {
  // A settled game with a key in the queue takes it at its next poll: waiting for an event then
  // would leave the key lying for the whole idle wait. A frame to show is shown all the same.
  FramePacer pacer(kRefresh);
  pacer.Presented(0);
  const Nanoseconds t = 5 * kMs;
  EXPECT_EQ(At(pacer, {false, 3, true}, t), PollAction::kCarryOn);
  EXPECT_EQ(At(pacer, {false, 10, true}, t), PollAction::kCarryOn);
  EXPECT_EQ(At(pacer, {true, 3, true}, t), PollAction::kPresent);
  EXPECT_EQ(At(pacer, {false, 3, false}, t), PollAction::kWait);
}

TEST(FramePacer, APictureThatNeverSettlesIsStillShown) {
  FramePacer pacer(kRefresh);
  pacer.Presented(0);
  EXPECT_EQ(At(pacer, {true, 1}, 3 * kRefresh), PollAction::kCarryOn);
  EXPECT_EQ(At(pacer, {true, 1}, 4 * kRefresh), PollAction::kPresent);
}

TEST(FramePacer, TheFirstFrameIsTheFinishedPicture) {
  // The first screen is painted over several polls: no stroke of it is shown before it stands
  // still, and a picture that never does waits the straggler periods from the first poll.
  FramePacer pacer(kRefresh);
  const Nanoseconds start = 40 * kMs;
  EXPECT_EQ(At(pacer, {true, 1}, start), PollAction::kCarryOn);
  EXPECT_EQ(At(pacer, {true, 1}, start + kMs), PollAction::kCarryOn);
  EXPECT_EQ(At(pacer, {true, 2}, start + 2 * kMs), PollAction::kCarryOn);
  EXPECT_EQ(At(pacer, {true, 3}, start + 3 * kMs), PollAction::kPresent);
  EXPECT_LE(pacer.next_present_ns(), start);  // and nothing shown before holds it back

  FramePacer restless(kRefresh);
  EXPECT_EQ(At(restless, {true, 1}, start), PollAction::kCarryOn);
  EXPECT_EQ(At(restless, {true, 1}, start + 4 * kRefresh - 1), PollAction::kCarryOn);
  EXPECT_EQ(At(restless, {true, 1}, start + 4 * kRefresh), PollAction::kPresent);
}

TEST(PacePoll, DoesWhatThePacerDecidesAndForgivesAPauseOnlyWhileWaiting) {
  struct Case {
    Poll poll;
    const char* steps{};  // what the backend was asked to do, in order
    bool forgiven{};
  };
  const Case cases[] = {
      {{true, 1}, "", false},                         // drawing: carry on
      {{true, 3}, "wait-to-present present", false},  // settled with a new picture
      {{false, 3}, "idle", true},                     // settled and nothing new: wait for a key
      {{false, 3, true}, "", false},                  // a key waits: take it
  };
  for (const Case& c : cases) {
    FramePacer pacer(kRefresh);
    pacer.Presented(0);
    PauseClock clock(100 * kMs);
    clock.Begin(0, 10 * kMs);
    clock.End(30 * kMs);  // 20 ms owed
    std::string steps;
    const auto note = [&steps](const char* step) { steps += steps.empty() ? step : std::string(" ") + step; };
    Nanoseconds present_at = -1;
    PacePoll(pacer, clock, {c.poll.differs, c.poll.quiet_polls, c.poll.key_waiting}, 5 * kMs,
             {.wait_to_present =
                  [&](Nanoseconds until_ns) {
                    present_at = until_ns;
                    note("wait-to-present");
                  },
              .present = [&] { note("present"); },
              .idle = [&] { note("idle"); }});
    EXPECT_EQ(steps, c.steps) << c.steps;
    EXPECT_EQ(clock.debt_ns() == 0, c.forgiven) << c.steps;
    if (present_at >= 0) {
      EXPECT_EQ(present_at, pacer.next_present_ns());
    }
  }
}

TEST(PacePause, APauseShowsWhatWasDrawnAndAFreezeInItNeitherShortensItNorMakesADebt) {
  struct Case {
    const char* what;
    bool differs;
    Nanoseconds frozen_in_events;  // the player freezes the game while the pause takes events
    Nanoseconds frozen_in_sleep;   // ... or while it sleeps
    const char* steps;
    Nanoseconds ends_at;  // when the last sleep ends
  };
  // A backend's steps on a clock of its own; an earlier freeze (7 ms) is not this pause's.
  struct Steps {
    const Case& c;
    Nanoseconds now;
    Nanoseconds frozen;
    std::string log;

    void Note(const std::string& step) { log += (log.empty() ? "" : " ") + step; }
    [[nodiscard]] Nanoseconds Now() const { return now; }
    void TakeEvents() {
      Note("events");
      now += c.frozen_in_events;
      frozen += c.frozen_in_events;
    }
    [[nodiscard]] bool DiffersFromShown() const { return c.differs; }
    void SleepUntil(Nanoseconds until_ns) {
      Note("sleep:" + std::to_string(until_ns / kMs));
      now = std::max(now, until_ns) + c.frozen_in_sleep;  // a freeze moves it on
      frozen += c.frozen_in_sleep;
    }
    void Present() { Note("present"); }
    [[nodiscard]] Nanoseconds FrozenNs() const { return frozen; }
  };
  const Case cases[] = {
      {"nothing new", false, 0, 0, "events sleep:110", 110 * kMs},
      {"a new picture is shown at once", true, 0, 0, "events sleep:100 present sleep:110", 110 * kMs},
      {"a freeze while taking events moves the end on", false, 3000 * kMs, 0, "events sleep:3110",
       3110 * kMs},
      {"a freeze while sleeping moves the end on", false, 0, 500 * kMs, "events sleep:110", 610 * kMs},
  };
  for (const Case& c : cases) {
    FramePacer pacer(kRefresh, 0);
    PauseClock clock(100 * kMs);
    Steps steps{c, 100 * kMs, 7 * kMs, ""};
    PacePause(pacer, clock, 10 * kMs, steps);
    EXPECT_EQ(steps.log, c.steps) << c.what;
    EXPECT_EQ(steps.now, c.ends_at) << c.what;
    EXPECT_EQ(clock.debt_ns(), 0) << c.what;  // the game's 10 ms were 10 ms
  }
}

}  // namespace
}  // namespace bumba::frontend
