// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>

#include "battle/battle.h"
#include "battle/battle_rig.h"
#include "services/numbers.h"

namespace bumba::testing {
namespace {

// The four ways a flight ends: the shell's offset passes FlightEndX, its row drops below 148, its
// offset reaches 270 (screen column 300), or its row rises above 35.
enum class End { kFlightEndX, kBelow148, kFarFence, kAbove35 };

// A pixel on the screen. The defaulted comparison is what lets EXPECT_EQ compare single points and
// whole vectors of them.
struct Point {
  int x, y;
  friend bool operator==(const Point&, const Point&) = default;
};

// Aims with the aiming loop (so the shot gets the game's own angle), then flies the shell with
// `per_poll` keys during the flight. The shell is type 3, a single pixel of colour 23.
struct Shot {
  explicit Shot(float angle, float speed) {
    rig.state.settings.ShellType = 3;
    rig.state.battle.Shots = 5;
    rig.state.battle.MineX = 0;  // keep the mine out of the way
    rig.state.battle.AngleDeg = angle;
    rig.state.battle.Speed = speed;
    // An ASSERT cannot be used in a constructor, as it returns from the function with a value-less
    // return that GoogleTest allows only in void functions.
    EXPECT_EQ(rig.Run(ScreenId::kAiming, {keys::kEnter}), ScreenId::kFlight);
    // Drops the pauses made while aiming, so the counts seen later belong to the flight alone.
    rig.platform.pause_counts.clear();
  }
  std::optional<ScreenId> Fly(const std::vector<KeyCode>& per_poll = {}) {
    rig.platform.keep_pause_screens = true;
    const auto next = rig.Run(ScreenId::kFlight, per_poll);
    for (const PixelBuffer& screen : rig.platform.pause_screens) {
      // Finds the shell by its colour. The battle frame also contains colour 23, so this works
      // only on a screen where the frame has not been drawn. A step without a shell is recorded as
      // (-1, -1) to keep the indexes equal to the step numbers.
      std::optional<Point> shell;
      for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
        if (screen[i] == 23) shell = Point{i % kScreenWidth, i / kScreenWidth};
      }
      drawn.push_back(shell.value_or(Point{-1, -1}));
    }
    return next;
  }
  [[nodiscard]] Point BlastCentre() const {
    // The launch point (30, 140) is added before rounding: an offset of (83, 8.85) gives 148.85
    // and so the pixel (113, 149).
    return {RoundHalfEven(rig.state.flight.ShellX + 30), RoundHalfEven(rig.state.flight.ShellY + 140)};
  }
  BattleRig rig;
  std::vector<Point> drawn;  // where the shell stood during each step's pause
};

struct TableCase {
  float angle, speed;
  // Steps count from 0, so a last step of 74 means 75 drawings and 75 pauses.
  int last_step;
  End end;
  Point blast;
};

TEST(ShellFlight, SixShotsOfTheBallisticsTable) {
  constexpr std::array<TableCase, 6> kCases = {{
      {0, 600, 10, End::kFlightEndX, {41, 140}},
      {30, 300, 74, End::kFlightEndX, {105, 146}},
      {45, 300, 83, End::kBelow148, {113, 149}},
      {45, 600, 270, End::kFarFence, {300, 113}},
      {70, 600, 53, End::kAbove35, {83, 35}},
      {70, 10, 1, End::kBelow148, {31, 188}},
  }};
  for (const TableCase& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.angle << ", " << c.speed);
    Shot shot(c.angle, c.speed);
    ASSERT_EQ(shot.Fly(), ScreenId::kExplosion);
    const FlightState& flight = shot.rig.state.flight;
    ASSERT_EQ(shot.drawn.size(), static_cast<std::size_t>(c.last_step + 1)) << "steps drawn";
    EXPECT_EQ(shot.rig.platform.pause_counts, std::vector<std::uint32_t>(shot.drawn.size(), 3000));
    EXPECT_EQ(shot.drawn.front(), (Point{30, 140})) << "every shell starts at the launch point";
    EXPECT_EQ(shot.BlastCentre(), c.blast);
    const float screen_y = flight.ShellY + 140;
    switch (c.end) {
      // Here the shell has already been moved on when the flight ends, but its new height has not
      // been worked out. The blast is thus one column past the last drawing with the old row.
      case End::kFlightEndX:
        EXPECT_EQ(flight.ShellX, static_cast<float>(c.last_step + 1));
        EXPECT_GT(flight.ShellX, flight.FlightEndX);
        // one column past the last shell, at its height
        EXPECT_EQ(shot.drawn.back(), (Point{c.blast.x - 1, c.blast.y}));
        break;
      case End::kBelow148: EXPECT_GT(screen_y, 148); break;
      case End::kFarFence: EXPECT_EQ(flight.ShellX, 270); break;
      case End::kAbove35: EXPECT_LT(screen_y, 35); break;
    }
    // The other three ends are found at a position that was already drawn, so neither coordinate
    // moves on.
    if (c.end != End::kFlightEndX) {
      EXPECT_EQ(flight.ShellX, static_cast<float>(c.last_step));
      EXPECT_EQ(shot.drawn.back(), c.blast) << "the blast is where the shell was last drawn";
    }
    EXPECT_EQ(shot.rig.TonesHeard(), std::vector<std::uint32_t>{kFiringHz});
    EXPECT_EQ(shot.rig.state.battle.FireRequested, 0);
    EXPECT_EQ(shot.rig.state.battle.Shots, 5) << "the explosion takes the shell off, not the flight";
  }
}

TEST(ShellFlight, KeysAimTheNextShotNotThisOne) {
  Shot shot(30, 300);
  // Empty entries stand for polls without a key. The flight polls twice per step, so step n reads
  // entries 2n and 2n + 1.
  std::vector<KeyCode> keys(20);
  keys[10] = keys::kUp;     // first poll of step 5
  keys[16] = keys::kRight;  // first poll of step 8
  keys[17] = keys::kUp;     // second poll of step 8: read and dropped
  keys[4] = keys::kEnter;   // no second shell
  ASSERT_EQ(shot.Fly(keys), ScreenId::kExplosion);
  EXPECT_EQ(shot.BlastCentre(), (Point{105, 146}));
  EXPECT_EQ(shot.drawn.size(), 75U);
  // One degree up from 30: the second Up fell on a second poll and had no effect, otherwise this
  // would be 32.
  EXPECT_EQ(shot.rig.state.battle.AngleDeg, 31);
  EXPECT_EQ(shot.rig.state.battle.Speed, 310);
  EXPECT_EQ(shot.rig.state.battle.FireRequested, 0);
  EXPECT_EQ(shot.rig.TonesHeard(), std::vector<std::uint32_t>{kFiringHz});

  ASSERT_EQ(shot.rig.Run(ScreenId::kAiming, {keys::kEnter}), ScreenId::kFlight);
  // The shot's angle is fixed on firing, with 3.14 for pi. The same float expression is repeated
  // here so that exact equality holds.
  EXPECT_EQ(shot.rig.state.battle.ShotAngleRad, 31.0F * 3.14F / 180.0F);
  EXPECT_EQ(shot.rig.state.battle.ShotSpeed, 310);
}

TEST(ShellFlight, ValuePastItsBoundShowsForOneStep) {
  Shot shot(70, 600);
  std::vector<KeyCode> keys(3);
  keys[2] = keys::kUp;  // first poll of step 1
  std::vector<std::vector<std::uint8_t>> units_digit;
  const auto next = shot.rig.Run(ScreenId::kFlight, keys, [&](std::size_t poll) {
    // Polls 3 and 5 are the second polls of steps 1 and 2. By then the step's first key has been
    // handled and the status line printed, so the cell shows that step's value.
    if (poll == 3 || poll == 5) units_digit.push_back(shot.rig.CellPixels(2, 9));
  });
  ASSERT_EQ(next, ScreenId::kExplosion);
  EXPECT_EQ(shot.rig.state.battle.AngleDeg, 70);
  // Prints the wanted angle on a separate rig. Shots and speed match the real shot, and the cell
  // can be compared pixel by pixel.
  const auto reference_digit = [](float angle) {
    BattleRig reference;
    reference.state.battle = BattleState{.Shots = 5, .AngleDeg = angle, .Speed = 600};
    PrintStatusLine(reference.services.display, reference.state);
    return reference.CellPixels(2, 9);
  };
  ASSERT_EQ(units_digit.size(), 2U);
  EXPECT_EQ(units_digit[0], reference_digit(71)) << "the step of the key";
  EXPECT_EQ(units_digit[1], reference_digit(70)) << "clamped by the next step";
}

struct LeaveCase {
  std::size_t poll;
  KeyCode key;
  ScreenId next;
  std::vector<std::uint32_t> tones;
};

TEST(ShellFlight, EscAndF1AbandonTheShell) {
  // Polls 6 and 7 both belong to step 3, so the shell has been drawn in steps 0 to 3, four times,
  // whichever poll leaves.
  const std::array<LeaveCase, 3> cases = {{
      {6, keys::kEsc, ScreenId::kMainMenu, {kFiringHz, kSelectBeepHz}},  // first poll: with a beep
      {7, keys::kEsc, ScreenId::kMainMenu, {kFiringHz}},                 // second poll: silent
      {6, keys::kF1, ScreenId::kBattleHelp, {kFiringHz}},
  }};
  for (const LeaveCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "poll " << c.poll);
    Shot shot(30, 300);
    shot.rig.state.menus.EnterFlag = 1;
    std::vector<KeyCode> keys(c.poll + 1);
    keys[c.poll] = c.key;
    ASSERT_EQ(shot.Fly(keys), c.next);
    EXPECT_EQ(shot.drawn.size(), 4U) << "left in step 3";
    EXPECT_EQ(shot.rig.state.battle.Shots, 5);
    EXPECT_TRUE(shot.rig.explosions.empty());
    EXPECT_EQ(shot.rig.TonesHeard(), c.tones);
    // F1 is left out, as the flag is stated for Esc alone.
    if (c.key == keys::kEsc) {
      EXPECT_EQ(shot.rig.state.menus.EnterFlag, 0);
    }
    // The shell was erased before the poll that left.
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
      ASSERT_NE(shot.rig.services.display.pixels()[i], 23);
    }
  }
}

TEST(ShellFlight, F1AtTheSecondPollIsDropped) {
  Shot shot(30, 300);
  std::vector<KeyCode> keys(8);
  keys[7] = keys::kF1;
  EXPECT_EQ(shot.Fly(keys), ScreenId::kExplosion);
  EXPECT_EQ(shot.BlastCentre(), (Point{105, 146}));
}

TEST(ShellFlight, SoundOffFiresSilently) {
  Shot shot(30, 300);
  shot.rig.state.settings.Sound = 2;
  EXPECT_EQ(shot.Fly(), ScreenId::kExplosion);
  EXPECT_TRUE(shot.rig.TonesHeard().empty());
}

// With no speed the range comes to 0, which the curve must not divide by; the finite checks would
// catch an infinity or a NaN. The flight ends at step 0 with offset (0, 0), and the blast is at
// the launch point itself.
TEST(ShellFlight, ShellWithoutSpeedFallsAtTheMuzzle) {
  for (float angle : {0.0F, 45.0F, 70.0F}) {
    SCOPED_TRACE(angle);
    Shot shot(angle, 0);
    ASSERT_EQ(shot.Fly(), ScreenId::kExplosion);
    const FlightState& flight = shot.rig.state.flight;
    for (float value : {flight.Range, flight.CurveK, flight.CurveM, flight.FlightEndX, flight.ShellY}) {
      EXPECT_TRUE(std::isfinite(value));
    }
    EXPECT_EQ(shot.drawn, std::vector<Point>{(Point{30, 140})}) << "drawn once, at the launch point";
    EXPECT_EQ(flight.ShellX, 0);
    EXPECT_EQ(flight.ShellY, 0);
    EXPECT_EQ(shot.rig.TonesHeard(), std::vector<std::uint32_t>{kFiringHz});

    ASSERT_EQ(shot.rig.Run(ScreenId::kExplosion), ScreenId::kBattleFrame);
    EXPECT_EQ(shot.rig.state.battle.Shots, 4) << "one shell used";
    ASSERT_EQ(shot.rig.explosions.size(), 1U);
    EXPECT_EQ(shot.rig.explosions[0].x, 30);
    EXPECT_EQ(shot.rig.explosions[0].y, 140);
  }
}

// Plans the path without a rig. At almost 45 degrees the sine is nearly 1, so the range is 300 *
// 300 / 1200 = 75, and FlightEndX lies 10 columns beyond it. Height 0 means the launch height, at
// both ends of the range.
TEST(ShellFlight, PathIsFixedWhenFired) {
  FlightState flight;
  PlanShellPath(flight, 45.0F * 3.14F / 180.0F, 300);
  EXPECT_EQ(flight.Gravity, 1200);
  EXPECT_EQ(flight.ShellX, 0);
  EXPECT_NEAR(flight.Range, 75.0, 0.01);  // sin(2a) v^2 / g, with a a hair short of 45 degrees
  EXPECT_EQ(flight.FlightEndX, flight.Range + 10);
  EXPECT_EQ(ShellHeightAt(flight, 0), 0);
  EXPECT_NEAR(ShellHeightAt(flight, flight.Range), 0, 0.01) << "back at the launch height at the range";
}

}  // namespace
}  // namespace bumba::testing
