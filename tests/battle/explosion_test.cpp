// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "battle/battle.h"
#include "battle/battle_rig.h"

namespace bumba::testing {
namespace {

// Black pixels are counted up to the first one that is not 0, so the screen needs another colour
// around the blast. 9 also differs from the 14 and 4 of the two coloured discs.
constexpr int kBackground = 9;

// A rig whose shell has just stopped with its blast centre at (x, y), over a screen of colour 9.
void StopShellAt(BattleRig& rig, float x, float y) {
  rig.services.display.FillBox(0, 0, 319, 199, kBackground);
  // With five shells one blast leaves some over, so the game goes on to kBattleFrame and not to
  // the box.
  rig.state.battle.Shots = 5;
  // The shell's position is stored as an offset from the launch point (30, 140): centre (150, 100)
  // becomes (120, -40).
  rig.state.flight.ShellX = x - 30;
  rig.state.flight.ShellY = y - 140;
}

// Half-widths of the black disc along the row and the column through its centre.
std::pair<int, int> CraterReach(const BattleRig& rig, int x, int y) {
  // Both sides must be black for the count to grow, so a lopsided disc yields its shorter side.
  // The loops have no bounds check and rely on a pixel that is not 0 around the disc.
  int across = 0;
  while (rig.pixel(x + across + 1, y) == 0 && rig.pixel(x - across - 1, y) == 0) ++across;
  int down = 0;
  while (rig.pixel(x, y + down + 1) == 0 && rig.pixel(x, y - down - 1) == 0) ++down;
  return {across, down};
}

struct MineCase {
  float blast_minus_mine;
  float radius;       // of the yellow disc
  int crater_across;  // the black disc's reach left and right
  int crater_down;    // and up and down (flattened)
};

// The window is 16 columns either way with both ends included: at 16 the mine doubles the radius
// to 20, at 17 it stays 10. The sign of the distance makes no difference.
TEST(Explosion, MineWindowsDecideTheBlastRadius) {
  constexpr std::array<MineCase, 6> kCases = {{
      {0, 20, 25, 21},
      {16, 20, 25, 21},
      {-16, 20, 25, 21},
      {17, 10, 15, 12},
      {-17, 10, 15, 12},
      {100, 10, 15, 12},
  }};
  for (const MineCase& c : kCases) {
    SCOPED_TRACE(c.blast_minus_mine);
    // A fresh rig for each case, because a blast that sets off the mine disarms it and would spoil
    // the next case.
    BattleRig rig;
    StopShellAt(rig, 150, 100);
    // For a difference of 16 the mine stands at column 134, left of the blast; for -16 it stands
    // at 166.
    rig.state.battle.MineX = 150 - c.blast_minus_mine;
    ASSERT_EQ(rig.Run(ScreenId::kExplosion), ScreenId::kBattleFrame);
    ASSERT_EQ(rig.explosions.size(), 1U);
    EXPECT_EQ(rig.explosions[0].radius, c.radius);
    EXPECT_EQ(CraterReach(rig, 150, 100), std::make_pair(c.crater_across, c.crater_down));
    // CraterReach stops at any colour but 0. This makes sure it stopped at the background and not
    // at a ring left over from the yellow or red disc.
    EXPECT_EQ(rig.pixel(150 + c.crater_across + 1, 100), kBackground);
    EXPECT_EQ(rig.state.battle.MineArmed, c.radius == 20 ? 0 : 1);
    EXPECT_EQ(rig.state.battle.BlastRadius, 10) << "back to normal after every blast";
  }
}

TEST(Explosion, YellowThenRedThenBlackWithTheirPauses) {
  BattleRig rig;
  StopShellAt(rig, 150, 100);
  // Must be set before the run: the yellow and red discs are gone by its end and can be seen only
  // in the screens kept at the pauses.
  rig.platform.keep_pause_screens = true;
  rig.Run(ScreenId::kExplosion);
  ASSERT_EQ(rig.platform.pause_counts, (std::vector<std::uint32_t>{20000, 10000}));
  const PixelBuffer& yellow = rig.platform.pause_screens[0];
  const PixelBuffer& red = rig.platform.pause_screens[1];
  const auto at = [](const PixelBuffer& screen, int x, int y) { return screen[y * kScreenWidth + x]; };
  // Yellow has the blast radius of 10, so column 160 is its last. Red reaches 5 further, to column
  // 165, which is also where the black disc ends, so nothing coloured remains.
  EXPECT_EQ(at(yellow, 150, 100), 14);
  EXPECT_EQ(at(yellow, 160, 100), 14);
  EXPECT_EQ(at(yellow, 161, 100), kBackground);
  EXPECT_EQ(at(red, 150, 100), 4);
  EXPECT_EQ(at(red, 165, 100), 4);
  EXPECT_EQ(at(red, 166, 100), kBackground);
  EXPECT_EQ(rig.pixel(150, 100), 0);
  EXPECT_EQ(rig.TonesHeard(), std::vector<std::uint32_t>{kExplosionHz});
}

TEST(Explosion, ReportsTheUnroundedCentre) {
  BattleRig rig;
  StopShellAt(rig, 113, 148.846313F);
  rig.state.settings.Sound = 2;
  rig.Run(ScreenId::kExplosion);
  ASSERT_EQ(rig.explosions.size(), 1U);
  // Column 113 comes back exactly because small whole numbers survive the subtraction and addition
  // of 30. The row has a fraction that may lose its last bit on the way through 140, hence the
  // looser comparison below.
  EXPECT_EQ(rig.explosions[0].x, 113);
  EXPECT_FLOAT_EQ(rig.explosions[0].y, 148.846313F);
  EXPECT_EQ(rig.explosions[0].radius, 10);
  EXPECT_EQ(rig.pixel(113, 149), 0) << "drawn at the rounded centre";
  EXPECT_TRUE(rig.TonesHeard().empty());
}

TEST(Explosion, MineGoesOffOnceInTheLifeOfTheProcess) {
  BattleRig rig;
  rig.platform.inner.SetTimeOfDay({12, 0, 0, 50});
  rig.Run(ScreenId::kStartBattle);
  const float mine_x = rig.state.battle.MineX;
  // Drops a shell exactly on the mine's column and returns the radius of that blast. The list of
  // explosions grows with each run, so the newest is at the back.
  const auto blast_at_mine = [&] {
    rig.state.flight.ShellX = mine_x - 30;
    rig.state.flight.ShellY = -100;  // high in the air: only x counts
    rig.Run(ScreenId::kExplosion);
    return rig.explosions.back().radius;
  };
  EXPECT_EQ(blast_at_mine(), 20);
  EXPECT_EQ(blast_at_mine(), 10);
  rig.platform.inner.SetTimeOfDay({8, 30, 0, 0});
  rig.Run(ScreenId::kStartBattle);
  // The mine's column is read again, as the second start may have placed it elsewhere. A stale
  // column could give radius 10 merely by missing the mine.
  rig.state.flight.ShellX = rig.state.battle.MineX - 30;
  rig.Run(ScreenId::kExplosion);
  EXPECT_EQ(rig.explosions.back().radius, 10) << "a new battle does not re-arm it";
}

TEST(Explosion, EveryBlastTakesOneShellAndTheLastLeadsToTheBox) {
  BattleRig rig;
  StopShellAt(rig, 150, 100);
  // From 5 shells the first four blasts leave 4, 3, 2 and 1; the fifth, after the loop, leaves 0
  // and changes the next screen.
  for (float left = 4; left >= 1; --left) {
    EXPECT_EQ(rig.Run(ScreenId::kExplosion), ScreenId::kBattleFrame);
    EXPECT_EQ(rig.state.battle.Shots, left);
  }
  EXPECT_EQ(rig.Run(ScreenId::kExplosion), ScreenId::kOutOfShells);
  EXPECT_EQ(rig.state.battle.Shots, 0);
}

TEST(Explosion, FrameSeparatorAndTankAreMendedButCratersStay) {
  BattleRig rig;
  // The mine at 250 is 240 and 90 columns from the two blasts, so both keep the normal radius of
  // 10.
  rig.state.battle = BattleState{.Shots = 5,
                                 .TankX = 20,
                                 .TargetX = 200,
                                 .MineX = 250,
                                 .BystanderX = 120,
                                 .GroundY = 149,
                                 .BlastRadius = 10,
                                 .MineArmed = 1};
  rig.Run(ScreenId::kBattlefield);
  rig.Run(ScreenId::kBattleFrame);
  // The first crater reaches 15 columns from 10 and so cuts the left frame and the tank at 20. The
  // second reaches 12 rows from 25 and cuts the separator in rows 20 to 22.
  for (auto [x, y] : {std::pair{10.0F, 148.0F}, std::pair{160.0F, 25.0F}}) {
    rig.state.flight.ShellX = x - 30;
    rig.state.flight.ShellY = y - 140;
    rig.Run(ScreenId::kExplosion);
  }
  // Proves that the blasts really damaged all three, without which the checks after the redraw
  // would show nothing.
  EXPECT_EQ(rig.pixel(1, 148), 0);
  EXPECT_EQ(rig.pixel(20, 149), 0);
  EXPECT_EQ(rig.pixel(160, 21), 0);
  ASSERT_EQ(rig.Run(ScreenId::kBattleFrame), ScreenId::kAiming);
  EXPECT_EQ(rig.pixel(0, 148), 22);
  EXPECT_EQ(rig.pixel(1, 148), 23);
  EXPECT_EQ(rig.pixel(2, 148), 24);
  EXPECT_EQ(rig.pixel(20, 149), 2);
  EXPECT_EQ(rig.pixel(160, 22), 22);
  EXPECT_EQ(rig.pixel(160, 21), 23);
  EXPECT_EQ(rig.pixel(160, 20), 24);
  EXPECT_EQ(rig.pixel(12, 155), 0) << "the crater in the ground stays";
  EXPECT_EQ(rig.pixel(160, 30), 0) << "and so does the one under the separator";
}

// Asks for at least one pixel of the ink as well, so that a blank cell does not pass for a printed
// character.
bool CellUsesOnly(const BattleRig& rig, int row, int column, int ink) {
  const std::vector<std::uint8_t> cell = rig.CellPixels(row, column);
  return std::all_of(cell.begin(), cell.end(), [&](int c) { return c == 0 || c == ink; }) &&
         std::count(cell.begin(), cell.end(), ink) > 0;
}

TEST(OutOfShellsBox, ShowsTheBoxOverTheSceneAndOnlyEnterLeaves) {
  BattleRig rig;
  rig.services.display.FillBox(0, 0, 319, 199, kBackground);
  rig.state.battle = BattleState{.Shots = 0, .AngleDeg = 45, .Speed = 300};
  // Set beforehand so that the 0 expected after Enter shows that leaving the box clears it.
  rig.state.menus.EnterFlag = 1;
  const std::vector<KeyCode> ignored = {keys::kEsc, keys::kF1, keys::kUp, KeyCode::Char('x'), KeyCode{}};
  EXPECT_EQ(rig.Run(ScreenId::kOutOfShells, ignored), std::nullopt) << "still waiting for Enter";
  EXPECT_TRUE(rig.TonesHeard().empty());

  // Left comes first in the same run, so the unchanged speed of 300 is checked against a key that
  // the box really read.
  EXPECT_EQ(rig.Run(ScreenId::kOutOfShells, {keys::kLeft, keys::kEnter}), ScreenId::kMainMenu);
  EXPECT_EQ(rig.state.menus.EnterFlag, 0);
  EXPECT_EQ(rig.TonesHeard(), std::vector<std::uint32_t>{kSelectBeepHz});
  EXPECT_EQ(rig.state.battle.Speed, 300) << "keys in the box do not aim";

  EXPECT_EQ(rig.pixel(150, 88), 24);
  EXPECT_EQ(rig.pixel(150, 89), 23);
  EXPECT_EQ(rig.pixel(84, 79), 22);
  EXPECT_EQ(rig.pixel(90, 85), kBackground) << "the inside is not cleared";
  // Printed characters bring their own black paper, so their cells hold 0 and the ink but none of
  // the surrounding 9.
  for (int column : {12, 13, 22, 28}) EXPECT_TRUE(CellUsesOnly(rig, 10, column, 7)) << column;
  for (int column : {15, 19, 25}) EXPECT_TRUE(CellUsesOnly(rig, 11, column, 7)) << column;
  for (int column = 20; column <= 24; ++column) EXPECT_TRUE(CellUsesOnly(rig, 11, column, 4)) << column;

  // The box screen prints the status line too. A second rig with the same battle values prints
  // nothing else, which gives the expected pixels without spelling out the glyphs.
  BattleRig reference;
  reference.state.battle = rig.state.battle;
  PrintStatusLine(reference.services.display, reference.state);
  for (int column = 2; column <= 39; ++column) {
    EXPECT_EQ(rig.CellPixels(2, column), reference.CellPixels(2, column)) << "status line, column " << column;
  }
}

}  // namespace
}  // namespace bumba::testing
