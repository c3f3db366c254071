// SPDX-License-Identifier: MIT
// The key and tone queues are the only data two threads share. These tests hammer them from two
// threads at once; under ThreadSanitizer they must run without a report, and everywhere they must
// deliver every entry once, in order.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <thread>
#include <vector>

#include "services/key_queue.h"
#include "services/services.h"
#include "services/tone_queue.h"

namespace bumba {
namespace {

constexpr std::uint32_t kRawToneEntries = 100000;
constexpr int kBeepPairs = 10000;  // each pair is two sounds of two entries
constexpr std::uint32_t kKeys = 100000;
constexpr std::size_t kDrainBurstEvery = 64;  // the timer lets the queue fill up this often

/// A platform whose tone timer is another thread: a full queue is waited out on the queue itself.
class ThreadedTonePlatform final : public Platform {
 public:
  explicit ThreadedTonePlatform(ToneQueue& tones) : tones_(tones) {}
  void BeforePoll(const Display&) override {}
  void Pause(std::uint32_t, const Display&) override {}
  void TonesQueued() override {}
  void WaitForToneRoom() override {
    ++room_waits;
    while (!tones_.WaitUntilFewerThan(ToneQueue::Capacity(), 100)) {
    }
  }
  void WaitForTonesPlayed() override {
    while (tones_.size() != 0) std::this_thread::yield();
  }
  TimeOfDay LocalTime() override { return {}; }

  std::atomic<std::uint64_t> room_waits{0};

 private:
  ToneQueue& tones_;
};

/// The "timer": takes `count` entries out as fast as it can, but now and then lets the queue run
/// full first so that the producer has to wait for room.
std::vector<ToneEntry> DrainOnTimerThread(ToneQueue& tones, std::size_t count) {
  std::vector<ToneEntry> taken;
  taken.reserve(count);
  while (taken.size() < count) {
    const bool burst = taken.size() % kDrainBurstEvery == 0 && count - taken.size() > ToneQueue::Capacity();
    if (burst) {
      while (tones.size() < ToneQueue::Capacity()) std::this_thread::yield();
    }
    if (const auto entry = tones.Pop()) {
      taken.push_back(*entry);
    } else {
      std::this_thread::yield();
    }
  }
  return taken;
}

TEST(ToneQueueStress, EveryEntryArrivesOnceAndInOrder) {
  ToneQueue tones;
  std::vector<ToneEntry> taken;
  std::thread timer([&] { taken = DrainOnTimerThread(tones, kRawToneEntries); });
  std::uint64_t full = 0;
  for (std::uint32_t i = 1; i <= kRawToneEntries; ++i) {
    while (!tones.Push({i, i % 7 + 1})) {
      ++full;
      while (!tones.WaitUntilFewerThan(ToneQueue::Capacity(), 100)) {
      }
    }
  }
  timer.join();
  ASSERT_EQ(taken.size(), kRawToneEntries);
  for (std::uint32_t i = 0; i < kRawToneEntries; ++i) {
    ASSERT_EQ(taken[i], (ToneEntry{i + 1, (i + 1) % 7 + 1})) << "entry " << i;
  }
  EXPECT_EQ(tones.size(), 0U);
  EXPECT_GT(full, 0U) << "the queue never ran full: the wait for room was not exercised";
}

TEST(ToneQueueStress, PlayTonesWaitsForRoomWhileTheTimerDrains) {
  KeyQueue keys;
  ToneQueue tones;
  ThreadedTonePlatform platform(tones);
  Services services(platform, keys, tones);
  constexpr std::size_t kEntries = static_cast<std::size_t>(kBeepPairs) * 4;
  std::vector<ToneEntry> taken;
  std::thread timer([&] { taken = DrainOnTimerThread(tones, kEntries); });
  for (int i = 0; i < kBeepPairs; ++i) {
    services.PlayTones("MB L20N20");  // SelectBeep
    services.PlayTones("MB L20N30");  // MoveBeep
  }
  timer.join();
  ASSERT_EQ(taken.size(), kEntries);
  const ToneEntry pattern[] = {{196, 52}, {0, 7}, {349, 52}, {0, 7}};
  for (std::size_t i = 0; i < kEntries; ++i) ASSERT_EQ(taken[i], pattern[i % 4]) << "entry " << i;
  EXPECT_GT(platform.room_waits.load(), 0U);
}

/// A platform that does nothing at a poll: the keys come from another thread.
class QuietPlatform final : public Platform {
 public:
  void BeforePoll(const Display&) override {}
  void Pause(std::uint32_t, const Display&) override {}
  void TonesQueued() override {}
  void WaitForToneRoom() override {}
  void WaitForTonesPlayed() override {}
  TimeOfDay LocalTime() override { return {}; }
};

/// Key number i as a code: 512 distinct codes, characters and scan codes in turn.
KeyCode NumberedKey(std::uint32_t i) {
  const auto code = static_cast<std::uint8_t>(i / 2 % 256);
  return i % 2 == 0 ? KeyCode::Char(code) : KeyCode::Scan(code);
}

TEST(KeyQueueStress, KeysTypedOnAnotherThreadArriveInOrder) {
  KeyQueue keys;
  ToneQueue tones;
  QuietPlatform platform;
  Services services(platform, keys, tones);
  std::atomic<std::uint64_t> refused{0};
  std::thread keyboard([&] {
    for (std::uint32_t i = 0; i < kKeys; ++i) {
      // The keyboard repeats a key the full queue refused, so every key gets in eventually.
      while (!keys.Push(NumberedKey(i))) {
        ++refused;
        std::this_thread::yield();
      }
    }
  });
  std::uint32_t received = 0;
  while (received < kKeys) {
    const KeyCode key = services.PollKey();
    if (key.empty()) continue;
    ASSERT_EQ(key, NumberedKey(received)) << "key " << received;
    ++received;
  }
  keyboard.join();
  EXPECT_TRUE(services.PollKey().empty());
  EXPECT_LE(keys.size(), KeyQueue::Capacity());
}

TEST(KeyQueueStress, AFullQueueLosesKeysButNeverMixesThem) {
  KeyQueue keys;
  std::atomic<bool> typing{true};
  std::atomic<bool> ran_full{false};
  std::vector<KeyCode> accepted;  // the keys the queue took, in the order typed
  std::thread keyboard([&] {
    for (std::uint32_t i = 0; i < kKeys; ++i) {
      if (keys.Push(NumberedKey(i))) accepted.push_back(NumberedKey(i));
      if (i == KeyQueue::Capacity()) ran_full = true;  // one key more than fits has been typed
    }
    typing = false;
  });
  while (!ran_full) std::this_thread::yield();
  std::vector<KeyCode> received;
  while (typing || keys.size() != 0) {
    if (const auto key = keys.Pop()) received.push_back(*key);
  }
  keyboard.join();
  EXPECT_LT(accepted.size(), kKeys);
  ASSERT_EQ(received.size(), accepted.size());
  EXPECT_TRUE(received == accepted) << "a key was lost after the queue took it, or keys changed places";
}

}  // namespace
}  // namespace bumba
