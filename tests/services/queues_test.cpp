// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "services/errors.h"
#include "services/key_queue.h"
#include "services/services.h"
#include "services/tone_queue.h"

namespace bumba {
namespace {

constexpr const char* kMoveBeep = "MB L20N30";
constexpr std::uint32_t kBeepTicks = 59;  // 52 sounding + 7 silent

/// The services over a headless platform, recording every tone as it begins.
struct HeadlessServices : ::testing::Test {
  HeadlessServices() {
    platform.set_tone_listener([this](const PlayedTone& tone) { played.push_back(tone); });
  }

  [[nodiscard]] std::uint64_t now_ticks() const { return platform.now() / HeadlessPlatform::kUnitsPerTick; }
  [[nodiscard]] bool now_on_tick() const { return platform.now() % HeadlessPlatform::kUnitsPerTick == 0; }
  /// Lets the queue play out.
  void PlayOut() {
    while (platform.tone_playing()) platform.AdvanceTime(HeadlessPlatform::kUnitsPerTick);
  }

  KeyQueue keys;
  ToneQueue tones;
  HeadlessPlatform platform{keys, tones};
  Services services{platform, keys, tones};
  std::vector<PlayedTone> played;
};

/// Checks that `played` are back-to-back MoveBeeps from tick `first_start`.
void ExpectBackToBackBeeps(const std::vector<PlayedTone>& played, std::size_t beeps,
                           std::uint64_t first_start) {
  ASSERT_EQ(played.size(), 2 * beeps);
  for (std::size_t i = 0; i < beeps; ++i) {
    const std::uint64_t start = first_start + i * kBeepTicks;
    EXPECT_EQ(played[2 * i].start_tick, start) << "beep " << i;
    EXPECT_EQ(played[2 * i].frequency_hz, 349U);
    EXPECT_EQ(played[2 * i].ticks, 52U);
    EXPECT_EQ(played[2 * i + 1].start_tick, start + 52) << "gap " << i;
    EXPECT_EQ(played[2 * i + 1].frequency_hz, 0U);
    EXPECT_EQ(played[2 * i + 1].ticks, 7U);
  }
}

TEST_F(HeadlessServices, TenMoveBeepsQueueAtOnceAndPlayBackToBack) {
  for (int i = 0; i < 10; ++i) services.PlayTones(kMoveBeep);
  EXPECT_EQ(platform.now(), 0U);  // the game did not wait
  EXPECT_EQ(tones.size(), 19U);   // the first entry is already sounding
  EXPECT_TRUE(platform.tone_playing());
  PlayOut();
  ExpectBackToBackBeeps(played, 10, 0);
  EXPECT_EQ(tones.size(), 0U);
}

TEST_F(HeadlessServices, AFullQueueHoldsTheGameUntilTheTimerMakesRoom) {
  // Twenty beeps: the first tone sounds and 38 entries wait; the last call waited for one entry out.
  for (int i = 0; i < 20; ++i) services.PlayTones(kMoveBeep);
  EXPECT_EQ(now_ticks(), 52U);
  EXPECT_EQ(tones.size(), ToneQueue::Capacity());
  // Now 19 sounds wait: the next beep needs two places, so two entries must end first.
  services.PlayTones(kMoveBeep);
  EXPECT_EQ(now_ticks(), kBeepTicks + 52);
  EXPECT_TRUE(now_on_tick());
  EXPECT_EQ(tones.size(), ToneQueue::Capacity());
  PlayOut();
  ExpectBackToBackBeeps(played, 21, 0);
}

TEST_F(HeadlessServices, ForegroundModeWaitsUntilPlayed) {
  services.PlayTones("MF L20N20");
  EXPECT_FALSE(platform.tone_playing());
  EXPECT_EQ(tones.size(), 0U);
  EXPECT_EQ(now_ticks(), kBeepTicks);
  EXPECT_TRUE(now_on_tick());
  ASSERT_EQ(played.size(), 2U);
  EXPECT_EQ(played[0].frequency_hz, 196U);
  EXPECT_FALSE(services.tone_state().background);
  // Foreground waits for what was queued before as well.
  services.PlayTones("MB L20N20 L20N20");
  services.PlayTones("MF");
  EXPECT_EQ(now_ticks(), 3 * kBeepTicks);
  EXPECT_FALSE(platform.tone_playing());
}

TEST_F(HeadlessServices, StoppedTimerStartsAtTheNextTick) {
  platform.AdvanceTime(HeadlessPlatform::kUnitsPerTick * 5 + 1);  // just past tick 5
  services.PlayTones(kMoveBeep);
  ASSERT_EQ(played.size(), 1U);  // the gap waits in the queue
  EXPECT_EQ(played[0].start_tick, 6U);
  PlayOut();  // in whole ticks from there: the run ends just past tick 65, where the beep ended
  EXPECT_FALSE(platform.tone_playing());
  services.PlayTones(kMoveBeep);  // the queue ran empty and the timer stopped; it starts again
  ASSERT_EQ(played.size(), 3U);
  EXPECT_EQ(played[1].start_tick, 58U);
  EXPECT_EQ(played[2].start_tick, 66U);
}

TEST(KeyQueue, KeepsFifteenKeysInOrderAndLosesTheSixteenth) {
  KeyQueue queue;
  for (std::size_t i = 0; i < KeyQueue::Capacity(); ++i) {
    EXPECT_TRUE(queue.Push(KeyCode::Char(static_cast<std::uint8_t>('a' + i))));
  }
  EXPECT_FALSE(queue.Push(keys::kEsc));
  EXPECT_EQ(queue.size(), 15U);
  for (std::size_t i = 0; i < KeyQueue::Capacity(); ++i) {
    EXPECT_EQ(queue.Pop(), KeyCode::Char(static_cast<std::uint8_t>('a' + i)));
  }
  EXPECT_EQ(queue.Pop(), std::nullopt);
}

TEST(KeyQueue, StaysInOrderAcrossTheRingsEnd) {
  KeyQueue queue;
  std::deque<KeyCode> model;
  // Two in, one out, over and over: the ring wraps several times while it fills up.
  for (int i = 0; i < 60; ++i) {
    for (int k = 0; k < 2; ++k) {
      const KeyCode key = KeyCode::Char(static_cast<std::uint8_t>(i * 2 + k));
      const bool taken = queue.Push(key);
      EXPECT_EQ(taken, model.size() < KeyQueue::Capacity());
      if (taken) model.push_back(key);
    }
    ASSERT_EQ(queue.Pop(), model.front());
    model.pop_front();
  }
  while (!model.empty()) {
    ASSERT_EQ(queue.Pop(), model.front());
    model.pop_front();
  }
  EXPECT_EQ(queue.Pop(), std::nullopt);
}

TEST_F(HeadlessServices, PollKeyTakesTheOldestKeyAndReturnsEmptyWhenNone) {
  keys.Push(keys::kF1);
  keys.Push(keys::kEsc);
  EXPECT_EQ(services.PollKey(), keys::kF1);
  EXPECT_EQ(services.PollKey(), keys::kEsc);
  EXPECT_TRUE(services.PollKey().empty());
}

}  // namespace
}  // namespace bumba
