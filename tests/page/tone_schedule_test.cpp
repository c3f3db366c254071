// SPDX-License-Identifier: MIT
#include "page/tone_schedule.h"

#include <gtest/gtest.h>

namespace bumba::page {
namespace {

constexpr Nanoseconds kMs = 1'000'000;
constexpr Nanoseconds kLead = 60 * kMs;
constexpr Nanoseconds kMargin = 30 * kMs;

// ticks x 2048 / 1193182 s, rounded down to the nanosecond, from exact integers.
Nanoseconds TicksNs(std::uint64_t ticks) {
  return static_cast<Nanoseconds>(static_cast<unsigned __int128>(ticks) * 2048U * 1'000'000'000U / 1193182U);
}

TEST(ToneSchedule, EntriesLeaveTheQueueOnlyWhenTheyAreAboutToSound) {
  ToneQueue tones;
  ToneSchedule schedule(kLead, kMargin);
  for (int i = 0; i < 3; ++i) tones.Push({440, 100});  // 171.6 ms each
  const auto first = schedule.Pump(tones, 0);
  ASSERT_EQ(first.size(), 1U);
  EXPECT_EQ(first[0].start_ns, kLead);
  EXPECT_EQ(first[0].end_ns, kLead + TicksNs(100));
  EXPECT_EQ(tones.size(), 2U);
  EXPECT_TRUE(schedule.Pump(tones, TicksNs(100) - 1).empty());  // one nanosecond before it is due
  EXPECT_EQ(schedule.next_due_ns(), TicksNs(100));
  const auto second = schedule.Pump(tones, TicksNs(100));
  ASSERT_EQ(second.size(), 1U);
  EXPECT_EQ(second[0].start_ns, first[0].end_ns);
  EXPECT_EQ(tones.size(), 1U);
}

TEST(ToneSchedule, AThousandBeepsPumpedLateByVaryingAmountsDoNotDrift) {
  ToneQueue tones;
  ToneSchedule schedule(kLead, kMargin);
  std::uint64_t queued_ticks = 0;
  std::uint64_t started_ticks = 0;
  int handed = 0;
  Nanoseconds now = 0;
  Nanoseconds origin = -1;
  for (int step = 0; handed < 1000; ++step) {
    while (tones.size() < ToneQueue::Capacity()) {
      const std::uint32_t ticks = 3 + static_cast<std::uint32_t>(queued_ticks % 7);  // 3-9 ticks
      tones.Push({step % 2 == 0 ? 1000U : 0U, ticks});
      queued_ticks += ticks;
    }
    for (const ScheduledTone& tone : schedule.Pump(tones, now)) {
      if (origin < 0) origin = tone.start_ns;
      EXPECT_EQ(tone.start_ns, origin + TicksNs(started_ticks)) << "entry " << handed;
      started_ticks += tone.entry.ticks;
      EXPECT_EQ(tone.end_ns, origin + TicksNs(started_ticks));
      ++handed;
    }
    // Wake-ups a little after they were due, as a browser's timers give them.
    now = schedule.next_due_ns() + (step % 5) * kMs;
  }
  EXPECT_EQ(origin, kLead);
}

TEST(ToneSchedule, RunsOutAtTheLastEndAndALaterEntryStartsAfresh) {
  ToneQueue tones;
  ToneSchedule schedule(kLead, kMargin);
  tones.Push({500, 50});
  const auto first = schedule.Pump(tones, 0);
  ASSERT_EQ(first.size(), 1U);
  EXPECT_TRUE(schedule.busy(first[0].end_ns - 1));
  EXPECT_FALSE(schedule.busy(first[0].end_ns));
  // Queued a second after the end: it does not join the old run but starts one lead from now.
  const Nanoseconds later = first[0].end_ns + 1000 * kMs;
  tones.Push({600, 50});
  const auto second = schedule.Pump(tones, later);
  ASSERT_EQ(second.size(), 1U);
  EXPECT_EQ(second[0].start_ns, later + kLead);
  // Queued just after the end, when the last pump had left the queue empty: afresh, not in the past.
  const Nanoseconds just_after = second[0].end_ns + kMs;
  tones.Push({700, 50});
  const auto third = schedule.Pump(tones, just_after);
  ASSERT_EQ(third.size(), 1U);
  EXPECT_EQ(third[0].start_ns, just_after + kLead);
}

// A pump that comes late: an entry still ahead of its start keeps its place in the run; one whose
// start has passed (the page's thread was held up) starts lead from now, whole, and the entries
// behind it follow it straight on.
TEST(ToneSchedule, ALatePumpKeepsTheRunOrDelaysTheEntryWhole) {
  struct Case {
    const char* what;
    Nanoseconds late_ns;  // how long after its start the second entry is pumped (negative: before)
    bool keeps_place;
  };
  const Case cases[] = {
      {"woken 40 ms before its start", -40 * kMs, true},
      {"woken just inside the margin", -kMargin, true},
      {"woken just too late", -kMargin + 1, false},
      {"woken 5 ms after its start", 5 * kMs, false},
      {"held up 300 ms", 300 * kMs, false},
      {"held up 600 ms", 600 * kMs, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToneQueue tones;
    ToneSchedule schedule(kLead, kMargin);
    tones.Push({500, 50});
    for (int beep = 0; beep < 2; ++beep) {  // two beeps behind it: sounding part and gap
      tones.Push({600, 52});
      tones.Push({0, 7});
    }
    const auto first = schedule.Pump(tones, 0);
    ASSERT_EQ(first.size(), 1U);
    const Nanoseconds now = first[0].end_ns + c.late_ns;
    const auto second = schedule.Pump(tones, now);
    ASSERT_EQ(second.size(), 1U);
    // The run the entry belongs to: the first one's, or a new one from lead after now.
    const Nanoseconds origin = c.keeps_place ? kLead : now + kLead;
    std::uint64_t ticks = c.keeps_place ? 50 : 0;
    EXPECT_EQ(second[0].start_ns, origin + TicksNs(ticks));
    ticks += 52;
    EXPECT_EQ(second[0].end_ns, origin + TicksNs(ticks));
    EXPECT_GE(second[0].start_ns, now);
    // The rest of the queue follows it without a gap, each at its whole length.
    Nanoseconds at = second[0].end_ns;
    while (tones.size() > 0) {
      const auto next = schedule.Pump(tones, schedule.next_due_ns());
      ASSERT_EQ(next.size(), 1U);
      EXPECT_EQ(next[0].start_ns, at);
      ticks += next[0].entry.ticks;
      EXPECT_EQ(next[0].end_ns, origin + TicksNs(ticks));
      at = next[0].end_ns;
    }
  }
}

}  // namespace
}  // namespace bumba::page
