// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "services/display.h"
#include "services/key_code.h"
#include "services/key_queue.h"
#include "services/platform.h"
#include "services/random.h"
#include "services/tone_queue.h"
#include "services/tones.h"

namespace bumba {

/// One explosion as a report sees it: the unrounded centre and the radius of its yellow disc.
struct ExplosionRecord {
  float x = 0;
  float y = 0;
  float radius = 0;
};

/// What the game stands on: the display, the keyboard poll, the tones, the pauses, the clock and
/// the random generator, bound to one platform. The game sees the platform only through this.
class Services {
 public:
  /// Binds the services to a platform and the two queues it shares with it.
  Services(Platform& platform, KeyQueue& keys, ToneQueue& tones)
      : platform_(platform), keys_(keys), tones_(tones) {}

  /// The screen the game draws on.
  Display display;
  /// Told of every explosion, for the headless report and the tests; may be empty. The game only
  /// calls it: it is no part of the game's state.
  std::function<void(const ExplosionRecord&)> on_explosion;
  /// The port's menu: run by PollKey when the key it takes is F10 on the graphics screen, inside
  /// that poll, which then hands the game no key (the menu's own polls never open it again). Empty:
  /// F10 is a key like any other.
  std::function<void()> on_menu_key;
  /// Told each time the game goes from one screen to the next (a front-end keeps the settings
  /// then); may be empty.
  std::function<void()> on_screen_change;

  /// The oldest waiting key, or the empty code; never waits for a key.
  KeyCode PollKey();
  /// A counted busy pause of `counts` empty counts (10 ms per 3000).
  void Pause(std::uint32_t counts);
  /// Interprets a tone string and queues its entries, waiting while the queue is full.
  void PlayTones(std::string_view tones);
  /// The local time of day in seconds since midnight, with hundredths, as a single real.
  float ClockSeconds();
  /// Tells the platform that the port's menu holds the game (its tones stand still) or lets it go.
  void HoldGame(bool held) { platform_.HoldGame(held); }
  /// Reseeds the random generator from a real.
  void Reseed(float seed) { random_.Reseed(seed); }
  /// The next random real in [0, 1).
  float RandomUnit() { return random_.RandomUnit(); }

  /// The tone language's state.
  [[nodiscard]] const ToneState& tone_state() const { return tone_state_; }
  /// The random generator (for reports and tests).
  [[nodiscard]] const RandomGenerator& random() const { return random_; }
  /// The key queue shared with the platform.
  KeyQueue& keys() { return keys_; }
  /// The tone queue shared with the platform.
  ToneQueue& tones() { return tones_; }

 private:
  Platform& platform_;
  KeyQueue& keys_;
  ToneQueue& tones_;
  ToneState tone_state_{};
  RandomGenerator random_{};
  bool in_menu_ = false;  // the port's menu is open: its polls are its own
};

}  // namespace bumba
