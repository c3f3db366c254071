// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

#include "frontend/pacing.h"

namespace bumba::frontend {

/// A key held down repeats: first this long after the press ...
inline constexpr Nanoseconds kRepeatDelayNs = 500'000'000;
/// ... and then this often (25 times a second). The keys a front-end repeats itself (a gamepad's
/// direction, the page's on-screen pad) repeat so; a keyboard's the system repeats, at the rate
/// the player chose. Each repeat then goes through DeliversKeyEvent.
inline constexpr Nanoseconds kRepeatPeriodNs = 40'000'000;

/// What still waits for the game when a key event arrives.
struct Backlog {
  std::size_t keys_waiting = 0;   // keys in the key queue
  std::size_t tones_waiting = 0;  // tone entries queued behind the one being played
};

/// Whether a key event reaches the key queue. A distinct press always does (the queue keeps its
/// 15 places: keys typed ahead are played one by one, each with its beep). A key-repeat of a held
/// key does only when the game can act on it at once: no key waits and no tone waits behind the
/// one being played. So a held key never puts the game behind: released, the screen stops within
/// a frame and the beeps within about one beep, however slowly each move sounds.
bool DeliversKeyEvent(bool repeat, const Backlog& backlog);

}  // namespace bumba::frontend
