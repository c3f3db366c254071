// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace bumba {

class Display;

/// The local time of day to the hundredth of a second.
struct TimeOfDay {
  int hours = 12;
  int minutes = 0;
  int seconds = 0;
  int hundredths = 0;
};

/// Hundredths of a second in a day.
inline constexpr std::uint64_t kHundredthsPerDay = 24ULL * 3600ULL * 100ULL;

/// The hundredths of a second from midnight to `time`.
constexpr std::uint64_t HundredthsSinceMidnight(const TimeOfDay& time) {
  const auto part = [](int value) { return static_cast<std::uint64_t>(value); };
  return ((part(time.hours) * 60 + part(time.minutes)) * 60 + part(time.seconds)) * 100 +
         part(time.hundredths);
}

/// The time of day `hundredths` after midnight, a day after midnight being midnight again.
constexpr TimeOfDay TimeOfDayAt(std::uint64_t hundredths) {
  hundredths %= kHundredthsPerDay;
  return {static_cast<int>(hundredths / 360000), static_cast<int>(hundredths / 6000 % 60),
          static_cast<int>(hundredths / 100 % 60), static_cast<int>(hundredths % 100)};
}

/// Everything the game needs of the machine it runs on, and nothing more. A backend (SDL2,
/// headless, a web page) implements it; the services call it, the game never does. The game thread
/// may block only inside these calls, so a stepped or event-driven host can stand in for them.
/// The key and tone queues are handed to the backend when it is made, not through this interface.
///
/// A backend may throw StopRequested from any of these calls to end the game at once.
class Platform {
 public:
  virtual ~Platform() = default;

  /// Called at the start of every PollKey: deliver waiting input into the key queue and show
  /// `display` if it changed. May wait (for an event or a refresh) while nothing changes.
  virtual void BeforePoll(const Display& display) = 0;
  /// Waits `counts` pause counts with `display` shown; keys still reach the key queue meanwhile.
  virtual void Pause(std::uint32_t counts, const Display& display) = 0;
  /// New entries were added to the tone queue: make sure it is being played.
  virtual void TonesQueued() = 0;
  /// Blocks until the tone timer has taken an entry out of the full tone queue.
  virtual void WaitForToneRoom() = 0;
  /// Blocks until the tone queue and the entry being played have played out.
  virtual void WaitForTonesPlayed() = 0;
  /// The local time of day.
  virtual TimeOfDay LocalTime() = 0;
  /// The port's menu opened (true) or closed over the game: while it is open the game's tones stand
  /// still where they are, to go on when it closes, as after the Pause key. Keys still come.
  virtual void HoldGame(bool /*held*/) {}
};

}  // namespace bumba
