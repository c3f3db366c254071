// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "services/tone_queue.h"

namespace bumba {

/// The tone language's state, kept for the life of the process; a new string does not reset it.
struct ToneState {
  int tempo = 120;          // quarter notes per minute
  int default_length = 4;   // a 1/n note
  int octave = 4;           // 0-6
  bool background = false;  // "MB": return once queued; "MF": wait until played
};

/// Frequency in whole hertz of semitone 0-11 of octave 0-6 (octave-6 table halved, halves up).
std::uint32_t NoteFrequencyHz(int octave, int semitone);

/// ToneTicks of an entry of k units: k + k div 2.
constexpr std::uint32_t UnitsToTicks(std::uint32_t units) { return units + units / 2; }

/// Interprets a tone string, handing each entry to `enqueue` in order; updates `state`.
/// A malformed string or a value out of range throws IllegalFunctionCall after the entries before it.
void InterpretTones(std::string_view tones, ToneState& state, const std::function<void(ToneEntry)>& enqueue);

}  // namespace bumba
