// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "services/bounded_queue.h"

namespace bumba {

/// One queued tone: a square wave of `frequency_hz` (0 = silence) for `ticks` ToneTicks
/// (TimeBase::ToneTick).
struct ToneEntry {
  std::uint32_t frequency_hz = 0;
  std::uint32_t ticks = 0;
  friend constexpr bool operator==(const ToneEntry&, const ToneEntry&) = default;
};

/// The tones waiting to be played: besides the entry being played, at most 38 entries. Filled by
/// PlayTones on the game thread, emptied by the tone timer on another.
class ToneQueue final : public BoundedQueue<ToneEntry, 38> {};

}  // namespace bumba
