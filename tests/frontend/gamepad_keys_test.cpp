// SPDX-License-Identifier: MIT
#include "frontend/gamepad_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace bumba::frontend {
namespace {

constexpr Nanoseconds kMs = 1'000'000;

TEST(GamepadKeys, ButtonsAreTheGameKeysAndStartPauses) {
  struct Case {
    PadButton button{};
    std::optional<KeyCode> key;
    bool freeze{};
  };
  const Case cases[] = {
      {PadButton::kA, keys::kEnter, false},   {PadButton::kB, keys::kEsc, false},
      {PadButton::kY, keys::kF1, false},      {PadButton::kBack, keys::kF1, false},
      {PadButton::kGuide, keys::kF10, false}, {PadButton::kStart, std::nullopt, true},
      {PadButton::kUp, keys::kUp, false},     {PadButton::kDown, keys::kDown, false},
      {PadButton::kLeft, keys::kLeft, false}, {PadButton::kRight, keys::kRight, false},
  };
  for (const Case& c : cases) {
    GamepadKeys pad;
    const PadPress press = pad.Press(c.button, 0);
    EXPECT_EQ(press.key, c.key) << static_cast<int>(c.button);
    EXPECT_EQ(press.freeze, c.freeze) << static_cast<int>(c.button);
  }
}

// The repeats a held direction gives when looked at every millisecond for `for_ms`.
std::vector<Nanoseconds> RepeatTimes(GamepadKeys& pad, Nanoseconds from_ms, Nanoseconds for_ms) {
  std::vector<Nanoseconds> times;
  for (Nanoseconds t = from_ms; t < from_ms + for_ms; ++t) {
    if (pad.RepeatDue(t * kMs)) times.push_back(t);
  }
  return times;
}

TEST(GamepadKeys, AHeldDirectionRepeatsLikeAKeyboardAndStopsWhenLetGo) {
  GamepadKeys pad;
  pad.Press(PadButton::kDown, 0);
  const std::vector<Nanoseconds> times = RepeatTimes(pad, 0, 621);
  EXPECT_EQ(times, (std::vector<Nanoseconds>{500, 540, 580, 620}));
  pad.Press(PadButton::kA, 621 * kMs);  // another button does not stop the direction
  EXPECT_EQ(pad.RepeatDue(660 * kMs), keys::kDown);
  pad.Release(PadButton::kDown);
  EXPECT_TRUE(RepeatTimes(pad, 661, 2000).empty());
  EXPECT_EQ(pad.next_repeat_ns(), -1);
  // A late look gives one repeat, not the ones missed.
  pad.Press(PadButton::kLeft, 0);
  EXPECT_EQ(pad.RepeatDue(5000 * kMs), keys::kLeft);
  EXPECT_FALSE(pad.RepeatDue(5001 * kMs));
}

TEST(GamepadKeys, TheLastDirectionPressedRepeats) {
  GamepadKeys pad;
  pad.Press(PadButton::kDown, 0);
  EXPECT_EQ(pad.StickMoved(30000, 0, 100 * kMs), keys::kRight);
  EXPECT_EQ(pad.RepeatDue(600 * kMs), keys::kRight);
  pad.Release(PadButton::kDown);  // not the one repeating
  EXPECT_EQ(pad.RepeatDue(640 * kMs), keys::kRight);
  pad.ReleaseAll();  // unplugged
  EXPECT_FALSE(pad.RepeatDue(10'000 * kMs));
}

TEST(GamepadKeys, TheStickLeansIntoADirectionWithoutChattering) {
  GamepadKeys pad;
  EXPECT_FALSE(pad.StickMoved(15000, 0, 0));  // inside the dead zone
  EXPECT_EQ(pad.StickMoved(16000, 3000, 0), keys::kRight);
  EXPECT_FALSE(pad.StickMoved(13000, 3000, 0));  // eased back, still past the release point
  EXPECT_FALSE(pad.StickMoved(15999, 0, 0));     // and forward again: no second press
  EXPECT_FALSE(pad.StickMoved(11999, 0, 0));     // let go
  EXPECT_FALSE(pad.RepeatDue(10'000 * kMs));
  EXPECT_EQ(pad.StickMoved(-2000, -20000, 0), keys::kUp);  // y grows downwards
  EXPECT_EQ(pad.StickMoved(-20000, -2000, 0), keys::kLeft);
  EXPECT_EQ(pad.StickMoved(0, 32767, 0), keys::kDown);
}

}  // namespace
}  // namespace bumba::frontend
