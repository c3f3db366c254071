// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

#include "frontend/held_keys.h"
#include "frontend/pacing.h"
#include "services/key_code.h"

namespace bumba::frontend {

/// The gamepad buttons the game answers to.
enum class PadButton : std::uint8_t {
  kA,
  kB,
  kY,
  kBack,
  kStart,
  kGuide,
  kUp,
  kDown,
  kLeft,
  kRight,
  kLeftShoulder,
  kRightShoulder,
};

/// What a button press does: a key for the game, or the window's freeze.
struct PadPress {
  std::optional<KeyCode> key;
  bool freeze = false;
};

/// Turns a gamepad into the game's keys: the d-pad and the left stick are the arrow keys, A is
/// Enter, B Esc, Y and Back F1, Guide F10 (the port's menu), Start the freeze; the shoulders are only a
/// replay viewer's. A held direction repeats by the held-key rule (kRepeatDelayNs, then every
/// kRepeatPeriodNs); the caller passes each repeat through DeliversKeyEvent like a keyboard's.
class GamepadKeys {
 public:
  /// How far the stick must lean (of 32767) to hold a direction, and how far back to let go.
  static constexpr int kStickPress = 16000;
  static constexpr int kStickRelease = 12000;

  /// A button went down at `now_ns`.
  PadPress Press(PadButton button, Nanoseconds now_ns);
  /// A button came up.
  void Release(PadButton button);
  /// The left stick stands at (x, y), each -32768 to 32767, y growing downwards: the arrow it
  /// newly holds, if it now holds another one.
  std::optional<KeyCode> StickMoved(int x, int y, Nanoseconds now_ns);
  /// The repeat of the held direction that is due at `now_ns`, if any (each is given once).
  std::optional<KeyCode> RepeatDue(Nanoseconds now_ns);
  /// When the next repeat is due; -1 when no direction is held.
  [[nodiscard]] Nanoseconds next_repeat_ns() const { return held_ ? next_repeat_ns_ : -1; }
  /// Everything let go (the pad was unplugged).
  void ReleaseAll();

 private:
  enum class Source : std::uint8_t { kPad, kStick };
  void Hold(KeyCode key, Source source, Nanoseconds now_ns);
  void LetGo(Source source);

  std::optional<KeyCode> held_;  // the direction that repeats: the last one pressed
  Source held_by_ = Source::kPad;
  Nanoseconds next_repeat_ns_ = 0;
  std::optional<KeyCode> stick_;  // the direction the stick holds
  std::optional<PadButton> pad_;  // the d-pad direction held
};

}  // namespace bumba::frontend
