// SPDX-License-Identifier: MIT
#include "page/tone_schedule.h"

#include <gtest/gtest.h>

namespace bumba::page {
namespace {

constexpr Nanoseconds kMs = 1'000'000;
constexpr Nanoseconds kLead = 30 * kMs;

// ticks x 2048 / 1193182 s, rounded down to the nanosecond, from exact integers.
Nanoseconds TicksNs(std::uint64_t ticks) {
  return static_cast<Nanoseconds>(static_cast<unsigned __int128>(ticks) * 2048U * 1'000'000'000U / 1193182U);
}

TEST(ToneSchedule, EntriesLeaveTheQueueOnlyWhenTheyAreAboutToSound) {
  ToneQueue tones;
  ToneSchedule schedule(kLead);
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
  ToneSchedule schedule(kLead);
  std::uint64_t queued_ticks = 0;
  std::uint64_t started_ticks = 0;
  int handed = 0;
  Nanoseconds now = 0;
  Nanoseconds origin = -1;
  for (int step = 0; handed < 1000; ++step) {
    while (tones.size() < ToneQueue::kCapacity) {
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
  ToneSchedule schedule(kLead);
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

TEST(ToneSchedule, AnEntryThatWaitedForALatePumpFollowsStraightOn) {
  ToneQueue tones;
  ToneSchedule schedule(kLead);
  tones.Push({500, 50});
  tones.Push({600, 50});
  const auto first = schedule.Pump(tones, 0);
  ASSERT_EQ(first.size(), 1U);
  const auto second = schedule.Pump(tones, first[0].end_ns + 5 * kMs);  // woken late
  ASSERT_EQ(second.size(), 1U);
  EXPECT_EQ(second[0].start_ns, first[0].end_ns);
}

}  // namespace
}  // namespace bumba::page
