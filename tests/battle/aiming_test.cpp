// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "battle/battle.h"
#include "battle/battle_rig.h"

namespace bumba::testing {
namespace {

// The status line as it stood at every poll of a run (printed by the pass before that poll).
struct StatusWatch {
  BattleRig& rig;
  std::vector<std::vector<std::uint8_t>> rows;
  // The poll's index is not needed: one row is added a poll, so rows[i] is the screen as poll i
  // found it, before the key of that poll took effect.
  void operator()(std::size_t) {
    const auto& px = rig.services.display.pixels();
    // The status line is the band of pixel rows 8 to 15, kept whole so that leftovers at its end
    // count in a comparison too.
    rows.emplace_back(px.begin() + std::ptrdiff_t{8} * kScreenWidth,
                      px.begin() + std::ptrdiff_t{16} * kScreenWidth);
  }
};

// Draws the line on a fresh rig, so nothing from an earlier pass can be in it. It uses the game's
// own print and clear functions: the tests compare when and over what the line is printed, not its
// glyphs.
std::vector<std::uint8_t> StatusRowFor(float angle, float speed, float shots) {
  BattleRig reference;
  reference.state.battle.AngleDeg = angle;
  reference.state.battle.Speed = speed;
  reference.state.battle.Shots = shots;
  // The clear comes before the print, so that it cannot wipe characters of the new line.
  if (angle < 10) ClearStatusTail(reference.services.display);
  PrintStatusLine(reference.services.display, reference.state);
  const auto& px = reference.services.display.pixels();
  return {px.begin() + std::ptrdiff_t{8} * kScreenWidth, px.begin() + std::ptrdiff_t{16} * kScreenWidth};
}

struct BoundCase {
  float angle{}, speed{};
  KeyCode key;
  float shown_angle{}, shown_speed{};  // for the one pass after the key
};

TEST(AimingLoop, ValuePastItsBoundShowsForOnePassThenTheBound) {
  const std::array<BoundCase, 4> cases = {{
      {70, 300, keys::kUp, 71, 300},
      {0, 300, keys::kDown, -1, 300},
      {45, 600, keys::kRight, 45, 610},
      {5, 0, keys::kLeft, 5, -10},  // below 10, so the tail clear takes the longer line's end
  }};
  // The key is handed over at poll 1, so its effect first shows in rows[2]. For angle 70 and Up,
  // rows[1] shows 70, rows[2] shows 71 and rows[3] shows 70 again.
  for (const BoundCase& c : cases) {
    BattleRig rig;
    rig.state.battle.AngleDeg = c.angle;
    rig.state.battle.Speed = c.speed;
    rig.state.battle.Shots = 5;
    StatusWatch watch{rig, {}};
    const auto next = rig.Run(ScreenId::kAiming, {KeyCode{}, c.key, KeyCode{}, KeyCode{}, keys::kEsc},
                              [&](std::size_t poll) { watch(poll); });
    ASSERT_EQ(next, ScreenId::kMainMenu);
    ASSERT_EQ(watch.rows.size(), 5U);
    EXPECT_EQ(watch.rows[1], StatusRowFor(c.angle, c.speed, 5)) << "before the key";
    EXPECT_EQ(watch.rows[2], StatusRowFor(c.shown_angle, c.shown_speed, 5)) << "the pass of the key";
    EXPECT_EQ(watch.rows[3], StatusRowFor(c.angle, c.speed, 5)) << "clamped on the next pass";
    // The overshoot must not last in the state either: after Esc both values are back where they
    // began.
    EXPECT_EQ(rig.state.battle.AngleDeg, c.angle);
    EXPECT_EQ(rig.state.battle.Speed, c.speed);
  }
}

TEST(AimingLoop, TailIsClearedOnlyWhileTheAngleIsBelowTen) {
  // 10 -> 9 shortens the line by one character and the tail clear wipes the leftover.
  BattleRig down;
  down.state.battle = BattleState{.Shots = 5, .AngleDeg = 10, .Speed = 300};
  down.Run(ScreenId::kAiming, {KeyCode{}, keys::kDown, keys::kEsc});
  // A cell is 8 x 8 pixels, so 64 zeros mean a blank one. Cell 39 held the end of the longer line;
  // cell 38 must stay lit, which shows that the clear did not cut into the shorter line.
  EXPECT_EQ(down.CellPixels(2, 39), std::vector<std::uint8_t>(64, 0));
  EXPECT_NE(down.CellPixels(2, 38), std::vector<std::uint8_t>(64, 0));

  // 100 -> 90 at angle 10 shortens it too, but nothing erases the old last character.
  BattleRig left;
  left.state.battle = BattleState{.Shots = 5, .AngleDeg = 10, .Speed = 100};
  // This run only puts the longer line on the screen. The next one uses the same rig, so it starts
  // from those pixels and from speed 100.
  left.Run(ScreenId::kAiming, {KeyCode{}, KeyCode{}, keys::kEsc});
  const std::vector<std::uint8_t> last_character = left.CellPixels(2, 39);
  left.Run(ScreenId::kAiming, {keys::kLeft, keys::kEsc});
  EXPECT_EQ(left.CellPixels(2, 39), last_character);
}

// The column after the last lit pixel of a status row (8 pixel rows of the screen's width).
int LineEnd(const std::vector<std::uint8_t>& row) {
  // Stays 0 for a row with nothing lit. The remainder turns an index into its column, so the
  // rightmost lit pixel of all 8 pixel rows decides.
  int end = 0;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (row[i] != 0) end = std::max(end, static_cast<int>(i % kScreenWidth) + 1);
  }
  return end;
}

TEST(AimingLoop, LeftAtSpeedZeroLeavesTheLongerLinesLastFiveBehind) {
  // At angle 10 or more nothing clears the tail: the pass of the key prints speed -10, the next
  // the clamped 0 over it, and the longer line's last character stays: the line ends "5 / 55".
  BattleRig rig;
  rig.state.battle = BattleState{.Shots = 5, .AngleDeg = 20, .Speed = 0};
  StatusWatch watch{rig, {}};
  rig.Run(ScreenId::kAiming, {KeyCode{}, keys::kLeft, KeyCode{}, KeyCode{}, keys::kEsc},
          [&](std::size_t poll) { watch(poll); });
  ASSERT_EQ(watch.rows.size(), 5U);
  const std::vector<std::uint8_t> clean = StatusRowFor(20, 0, 5);
  const std::vector<std::uint8_t> longer = StatusRowFor(20, -10, 5);
  const int clean_end = LineEnd(clean);
  // Without a longer line there would be no tail to find, and the checks below would pass without
  // showing anything.
  ASSERT_GT(LineEnd(longer), clean_end);
  // rows[2] still shows -10; the clamped 0 is first on the screen in rows[3].
  for (const std::size_t pass : {3U, 4U}) {  // and it stays so
    const std::vector<std::uint8_t>& shown = watch.rows[pass];
    EXPECT_EQ(LineEnd(shown), LineEnd(longer)) << "pass " << pass;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const bool tail = static_cast<int>(i % kScreenWidth) >= clean_end;
      // Left of clean_end the shorter line was printed over the old one; from there on the pixels
      // must still be those of the longer line.
      ASSERT_EQ(shown[i], tail ? longer[i] : clean[i]) << "pass " << pass << ", pixel " << i;
    }
  }
  // The character left behind is the same as the shorter line's own last one, its 5 of 5.
  const auto cell = [&](const std::vector<std::uint8_t>& row, int end) {
    // Rounds down to the cell that holds the last lit column, since a glyph need not reach its
    // cell's right edge: ends 303 and 304 both give 296.
    const auto left = static_cast<std::size_t>(end - 1) / 8 * 8;
    std::vector<std::uint8_t> pixels;
    for (std::size_t y = 0; y < 8; ++y) {
      const auto from = row.begin() + static_cast<std::ptrdiff_t>(y * kScreenWidth + left);
      pixels.insert(pixels.end(), from, from + 8);
    }
    return pixels;
  };
  EXPECT_EQ(cell(watch.rows[3], LineEnd(longer)), cell(clean, clean_end));
}

TEST(AimingLoop, EnterFiresWithTheClampedAimAndTheGamesPi) {
  BattleRig rig;
  rig.state.battle = BattleState{.Shots = 5, .AngleDeg = 44, .Speed = 600};
  // No empty poll follows Right, so the speed of 610 must be cut back to 600 in the same pass that
  // takes Enter, before the shot copies it.
  const auto next = rig.Run(ScreenId::kAiming, {keys::kUp, keys::kRight, keys::kEnter});
  ASSERT_EQ(next, ScreenId::kFlight);
  EXPECT_EQ(rig.state.battle.FireRequested, 1);
  EXPECT_EQ(rig.state.battle.ShotSpeed, 600);
  // The comparison is exact, so the expected value uses float constants throughout. With 3.14 it
  // is about 0.7850, while a true quarter of pi is about 0.7854; the next check makes sure that
  // the two differ as floats.
  EXPECT_EQ(rig.state.battle.ShotAngleRad, 45.0F * 3.14F / 180.0F);
  EXPECT_NE(rig.state.battle.ShotAngleRad, static_cast<float>(3.14159265358979 / 4));
  const auto& px = rig.services.display.pixels();
  EXPECT_EQ(std::vector<std::uint8_t>(px.begin() + std::ptrdiff_t{8} * kScreenWidth,
                                      px.begin() + std::ptrdiff_t{16} * kScreenWidth),
            StatusRowFor(45, 600, 5))
      << "the line of the firing pass shows what the shot uses";
}

TEST(AimingLoop, EscBeepsAndLeavesForTheMainMenu) {
  BattleRig rig;
  rig.state.battle.Shots = 5;
  // Set to 1 beforehand, so that the 0 below proves the loop cleared it.
  rig.state.menus.EnterFlag = 1;
  EXPECT_EQ(rig.Run(ScreenId::kAiming, {keys::kEsc}), ScreenId::kMainMenu);
  EXPECT_EQ(rig.state.menus.EnterFlag, 0);
  EXPECT_EQ(rig.TonesHeard(), std::vector<std::uint32_t>{kSelectBeepHz});
}

TEST(AimingLoop, EscIsSilentWithSoundOff) {
  BattleRig rig;
  // The value 2 turns the sound off; the test above leaves the setting alone and hears the beep.
  rig.state.settings.Sound = 2;
  EXPECT_EQ(rig.Run(ScreenId::kAiming, {keys::kEsc}), ScreenId::kMainMenu);
  EXPECT_TRUE(rig.TonesHeard().empty());
}

TEST(AimingLoop, F1OpensTheHelpPageAtOnceAndSilently) {
  BattleRig rig;
  rig.state.battle = BattleState{.Shots = 3, .AngleDeg = 20, .Speed = 200};
  EXPECT_EQ(rig.Run(ScreenId::kAiming, {keys::kF1}), ScreenId::kBattleHelp);
  EXPECT_TRUE(rig.TonesHeard().empty());
  EXPECT_EQ(rig.CellPixels(2, 2), std::vector<std::uint8_t>(64, 0)) << "the pass ends before the status line";
}

TEST(AimingLoop, OtherKeysAreConsumedAndIgnored) {
  BattleRig rig;
  rig.state.battle = BattleState{.Shots = 5, .AngleDeg = 20, .Speed = 200};
  // Two characters and two scan codes that the loop has no action for. Each uses up one poll, and
  // the single tone at the end belongs to Esc, so none of them beeps.
  const auto next = rig.Run(ScreenId::kAiming, {KeyCode::Char('a'), KeyCode::Scan(60), KeyCode::Char(' '),
                                                KeyCode::Scan(71), keys::kEsc});
  EXPECT_EQ(next, ScreenId::kMainMenu);
  EXPECT_EQ(rig.state.battle.AngleDeg, 20);
  EXPECT_EQ(rig.state.battle.Speed, 200);
  EXPECT_EQ(rig.state.battle.FireRequested, 0);
  EXPECT_EQ(rig.TonesHeard(), std::vector<std::uint32_t>{kSelectBeepHz});
}

}  // namespace
}  // namespace bumba::testing
