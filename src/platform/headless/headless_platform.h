// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>

#include "services/display.h"
#include "services/key_queue.h"
#include "services/platform.h"
#include "services/screen_watch.h"
#include "services/time_base.h"
#include "services/tone_queue.h"

namespace bumba {

/// A tone as the headless tone timer played it: when it began, its frequency and its length.
struct PlayedTone {
  std::uint64_t start_tick = 0;  // ToneTicks since the process started, in game time
  std::uint32_t frequency_hz = 0;
  std::uint32_t ticks = 0;
};

/// The platform in memory. Time is the game's own: it moves only by pauses, by waits for the tone
/// queue and when a driver advances it, so every run is exactly repeatable and nothing sleeps.
/// Tones are played against that time by a virtual timer and reported one by one.
class HeadlessPlatform final : public Platform {
 public:
  /// Game time is counted in TimeBase::GameUnit, exact for both pause counts and ToneTicks.
  static constexpr std::uint64_t kUnitsPerCount = WholeMultiple<TimeBase::PauseCount, TimeBase::GameUnit>();
  static constexpr std::uint64_t kUnitsPerTick = WholeMultiple<TimeBase::ToneTick, TimeBase::GameUnit>();
  static constexpr std::uint64_t kUnitsPerMillisecond = WholeMultiple<std::milli, TimeBase::GameUnit>();
  static constexpr std::uint64_t kUnitsPerHundredth = WholeMultiple<std::centi, TimeBase::GameUnit>();

  /// A platform over the two queues the services share with it.
  HeadlessPlatform(KeyQueue& keys, ToneQueue& tones) : keys_(keys), tones_(tones) {}

  // The platform calls, as services/platform.h documents them.
  void BeforePoll(const Display& display) override;
  void Pause(std::uint32_t counts, const Display& display) override;
  void TonesQueued() override;
  void WaitForToneRoom() override;
  void WaitForTonesPlayed() override;
  TimeOfDay LocalTime() override;
  void HoldGame(bool held) override { held_ = held; }

  /// True at a PollKey (inside the poll hook) when the game has settled: the three polls before this
  /// one all returned empty, no pause ran since the first of them, and the screen was the same at
  /// each of them and is the same now.
  [[nodiscard]] bool settled() const { return settle_.quiet_polls() >= 4; }

  /// Called at every PollKey before the key is taken: a driver puts keys in or stops the run here.
  void set_poll_hook(std::function<void(const Display&)> hook) { poll_hook_ = std::move(hook); }
  /// Told of every tone entry when it begins to sound.
  void set_tone_listener(std::function<void(const PlayedTone&)> listener) {
    tone_listener_ = std::move(listener);
  }
  /// Told of every stretch of game time just before it passes, with its length in units: the
  /// screen as it is now stays on for that long.
  void set_time_listener(std::function<void(std::uint64_t units)> listener) {
    time_listener_ = std::move(listener);
  }
  /// Sets the time of day that the clock reads from now on; it then runs on with game time.
  void SetTimeOfDay(TimeOfDay time);
  /// Lets game time pass (tones go on playing, unless the port's menu holds the game).
  void AdvanceTime(std::uint64_t units);

  /// Game time since the start, in units.
  [[nodiscard]] std::uint64_t now() const { return now_; }
  /// Number of pauses and tone waits so far (a driver tells busy stretches from idle polling).
  [[nodiscard]] std::uint64_t pauses() const { return pauses_; }
  /// True while the virtual tone timer is playing an entry.
  [[nodiscard]] bool tone_playing() const { return playing_; }
  /// The key queue (for drivers).
  KeyQueue& keys() { return keys_; }

 private:
  void CountPause();
  void PlayUntil(std::uint64_t time);
  void StartNextEntry(std::uint64_t start);

  KeyQueue& keys_;
  ToneQueue& tones_;
  std::function<void(const Display&)> poll_hook_;
  std::function<void(const PlayedTone&)> tone_listener_;
  std::function<void(std::uint64_t)> time_listener_;
  std::uint64_t now_ = 0;
  std::uint64_t pauses_ = 0;
  bool playing_ = false;
  bool held_ = false;  // the port's menu is open: the tone timer stands still
  std::uint64_t entry_end_ = 0;
  std::uint64_t clock_base_hundredths_ = 12ULL * 3600ULL * 100ULL;  // 12:00:00.00
  std::uint64_t clock_set_at_ = 0;
  SettleDetector settle_{};
};

}  // namespace bumba
