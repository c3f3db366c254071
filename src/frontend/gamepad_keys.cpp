// SPDX-License-Identifier: MIT
#include "frontend/gamepad_keys.h"

#include <cstdlib>

namespace bumba::frontend {
namespace {

std::optional<KeyCode> Direction(PadButton button) {
  switch (button) {
    case PadButton::kUp: return keys::kUp;
    case PadButton::kDown: return keys::kDown;
    case PadButton::kLeft: return keys::kLeft;
    case PadButton::kRight: return keys::kRight;
    default: return std::nullopt;
  }
}

}  // namespace

PadPress GamepadKeys::Press(PadButton button, Nanoseconds now_ns) {
  PadPress press;
  switch (button) {
    case PadButton::kA: press.key = keys::kEnter; break;
    case PadButton::kB: press.key = keys::kEsc; break;
    case PadButton::kY:
    case PadButton::kBack: press.key = keys::kF1; break;
    case PadButton::kStart: press.freeze = true; break;
    case PadButton::kGuide: press.key = keys::kF10; break;
    case PadButton::kLeftShoulder:
    case PadButton::kRightShoulder: break;  // the game has no key for them; a replay's viewer has
    default:
      press.key = Direction(button);
      pad_ = button;
      Hold(*press.key, Source::kPad, now_ns);
      break;
  }
  return press;
}

void GamepadKeys::Release(PadButton button) {
  if (!Direction(button) || pad_ != button) return;
  pad_.reset();
  LetGo(Source::kPad);
}

std::optional<KeyCode> GamepadKeys::StickMoved(int x, int y, Nanoseconds now_ns) {
  // Hysteresis: a held direction lets go only well inside the press threshold, so a stick
  // resting near it does not chatter.
  const int limit = stick_ ? kStickRelease : kStickPress;
  std::optional<KeyCode> now;
  if (std::abs(x) >= std::abs(y)) {
    if (std::abs(x) >= limit) now = x > 0 ? keys::kRight : keys::kLeft;
  } else if (std::abs(y) >= limit) {
    now = y > 0 ? keys::kDown : keys::kUp;
  }
  if (now == stick_) return std::nullopt;
  stick_ = now;
  if (!now) {
    LetGo(Source::kStick);
    return std::nullopt;
  }
  Hold(*now, Source::kStick, now_ns);
  return now;
}

std::optional<KeyCode> GamepadKeys::RepeatDue(Nanoseconds now_ns) {
  if (!held_ || now_ns < next_repeat_ns_) return std::nullopt;
  // One repeat however late the call: missed ones are not made up, as a desktop drops them.
  next_repeat_ns_ = now_ns + kRepeatPeriodNs;
  return held_;
}

void GamepadKeys::ReleaseAll() {
  held_.reset();
  stick_.reset();
  pad_.reset();
}

void GamepadKeys::Hold(KeyCode key, Source source, Nanoseconds now_ns) {
  held_ = key;
  held_by_ = source;
  next_repeat_ns_ = now_ns + kRepeatDelayNs;
}

void GamepadKeys::LetGo(Source source) {
  if (held_ && held_by_ == source) held_.reset();
}

}  // namespace bumba::frontend
