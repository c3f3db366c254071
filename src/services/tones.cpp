// SPDX-License-Identifier: MIT
#include "services/tones.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "services/errors.h"

namespace bumba {
namespace {

// The twelve semitones of octave 6 in whole hertz, from C; lower octaves halve them.
constexpr std::array<std::uint32_t, 12> kOctave6Hz = {4186, 4435, 4699, 4978, 5274, 5588,
                                                      5920, 6272, 6645, 7040, 7459, 7902};
// Semitone of the natural notes A..G.
constexpr std::array<int, 7> kLetterSemitone = {9, 11, 0, 2, 4, 5, 7};

constexpr int kMaxOctave = 6;
constexpr int kMinLength = 1;
constexpr int kMaxLength = 64;
constexpr int kMaxNote = 84;
// One whole note at one quarter per minute lasts 96000 units.
constexpr int kUnitsPerWholeNoteAtTempo1 = 96000;
// A number is kept up to this value; anything larger is out of every range and need not be exact.
constexpr int kNumberCeiling = 1000000;

/// Walks a tone string: skips blanks, reads command letters and numbers.
class ToneReader {
 public:
  explicit ToneReader(std::string_view text) : text_(text) {}

  /// The next command letter in upper case, or nothing at the end of the string.
  std::optional<char> NextCommand() {
    SkipBlanks();
    command_at_ = pos_;
    if (pos_ == text_.size()) return std::nullopt;
    return Upper(text_[pos_++]);
  }

  /// Where the last command letter read stands (the string's end if none was left).
  [[nodiscard]] std::size_t command_at() const { return command_at_; }

  /// The number that follows, if a digit follows (after blanks); saturates at kNumberCeiling.
  std::optional<int> NextNumber() {
    SkipBlanks();
    if (pos_ == text_.size() || !IsDigit(text_[pos_])) return std::nullopt;
    int value = 0;
    for (; pos_ < text_.size() && IsDigit(text_[pos_]); ++pos_) {
      value = std::min(kNumberCeiling, value * 10 + (text_[pos_] - '0'));
    }
    return value;
  }

 private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t command_at_ = 0;
};

/// A required number within [low, high].
int RequireNumber(ToneReader& reader, int low, int high) {
  const std::optional<int> number = reader.NextNumber();
  if (!number || *number < low || *number > high) throw IllegalFunctionCall();
  return *number;
}

/// Units of a 1/length note at `tempo` (the language sets no tempo; a broken state is refused).
std::uint32_t NoteUnits(int tempo, int length) {
  if (tempo <= 0 || tempo > kUnitsPerWholeNoteAtTempo1) throw IllegalFunctionCall();
  return static_cast<std::uint32_t>(kUnitsPerWholeNoteAtTempo1 / (tempo * length));
}

/// Queues a note with normal articulation: seven eighths sounding, the last eighth silent.
void QueueNote(std::uint32_t frequency_hz, std::uint32_t units,
               const std::function<void(ToneEntry)>& enqueue) {
  const std::uint32_t sounding = std::max<std::uint32_t>(1, 7 * units / 8);
  const std::uint32_t gap = units / 8;
  enqueue({frequency_hz, UnitsToTicks(sounding)});
  if (gap != 0) enqueue({0, UnitsToTicks(gap)});
}

/// "MB" or "MF": whether PlayTones returns once the notes are queued or waits until they played.
void SetMode(ToneReader& reader, ToneState& state) {
  const std::optional<char> mode = reader.NextCommand();
  if (mode != 'B' && mode != 'F') throw IllegalFunctionCall();
  state.background = mode == 'B';
}

/// "N n": note n of the 84 (its own octave) at the default length, or a rest for 0.
void PlayNumberedNote(ToneReader& reader, const ToneState& state,
                      const std::function<void(ToneEntry)>& enqueue) {
  const int note = RequireNumber(reader, 0, kMaxNote);
  const std::uint32_t units = NoteUnits(state.tempo, state.default_length);
  if (note == 0) {
    enqueue({0, UnitsToTicks(units)});  // a rest is silent for the whole note
    return;
  }
  QueueNote(NoteFrequencyHz((note - 1) / 12, (note - 1) % 12), units, enqueue);
}

/// "A".."G" with an optional length of this note only, in the current octave.
void PlayLetterNote(char letter, ToneReader& reader, const ToneState& state,
                    const std::function<void(ToneEntry)>& enqueue) {
  int length = state.default_length;
  if (const std::optional<int> own = reader.NextNumber()) {
    if (*own < kMinLength || *own > kMaxLength) throw IllegalFunctionCall();
    length = *own;
  }
  const int semitone = kLetterSemitone[static_cast<std::size_t>(letter - 'A')];
  QueueNote(NoteFrequencyHz(state.octave, semitone), NoteUnits(state.tempo, length), enqueue);
}

}  // namespace

std::uint32_t NoteFrequencyHz(int octave, int semitone) {
  if (octave < 0 || octave > kMaxOctave || semitone < 0 || semitone >= static_cast<int>(kOctave6Hz.size())) {
    throw IllegalFunctionCall();
  }
  const std::uint32_t top = kOctave6Hz[static_cast<std::size_t>(semitone)];
  const int shift = kMaxOctave - octave;
  if (shift == 0) return top;
  return (top + (1U << (shift - 1))) >> shift;  // to the nearest hertz, halves up
}

void InterpretTones(std::string_view tones, ToneState& state, const std::function<void(ToneEntry)>& enqueue) {
  ToneReader reader(tones);
  std::size_t command_at = 0;
  try {
    while (const std::optional<char> command = reader.NextCommand()) {
      command_at = reader.command_at();
      if (*command >= 'A' && *command <= 'G') {
        PlayLetterNote(*command, reader, state, enqueue);
      } else if (*command == 'M') {
        SetMode(reader, state);
      } else if (*command == 'L') {
        state.default_length = RequireNumber(reader, kMinLength, kMaxLength);
      } else if (*command == 'O') {
        state.octave = RequireNumber(reader, 0, kMaxOctave);
      } else if (*command == 'N') {
        PlayNumberedNote(reader, state, enqueue);
      } else {
        throw IllegalFunctionCall();
      }
    }
  } catch (const IllegalFunctionCall&) {
    throw IllegalFunctionCall(StringPosition("tone", tones, command_at));
  }
}

}  // namespace bumba
