// SPDX-License-Identifier: MIT
#include <algorithm>
#include <array>

#include "battle/battle.h"
#include "shell/feedback.h"
#include "shell/screen_text.h"
#include "shell/screens.h"
#include "shell/texts.h"

namespace bumba {
namespace {

constexpr float kMineReach = 16;  // pixels either side of the mine, both ends included
constexpr float kNormalBlastRadius = 10;
constexpr float kMineBlastRadius = 20;
constexpr float kOuterRingGrowth = 5;  // the red disc and the crater are this much wider
constexpr std::uint32_t kYellowPauseCounts = 20000;
constexpr std::uint32_t kRedPauseCounts = 10000;
constexpr float kYellow = 14;
constexpr float kRed = 4;
constexpr float kBlack = 0;

// The out-of-shells box: three outlines, innermost first. Its inside is not cleared.
constexpr std::array kOutOfShellsOutlines = {
    Outline{86, 70, 224, 88, kFrameInnerColour},
    Outline{85, 69, 225, 89, kFrameMiddleColour},
    Outline{84, 68, 226, 90, kFrameOuterColour},
};

// The mine goes off once in the life of the process, for the first blast within reach of it.
// Only x counts: a blast high above the mine sets it off as well.
void TestMine(BattleState& battle, float blast_x) {
  if (blast_x >= battle.MineX && blast_x <= battle.MineX + kMineReach && battle.MineArmed == 1) {
    battle.BlastRadius = kMineBlastRadius;
    battle.MineArmed = 0;
  }
  if (blast_x <= battle.MineX && blast_x >= battle.MineX - kMineReach && battle.MineArmed == 1) {
    battle.BlastRadius = kMineBlastRadius;
    battle.MineArmed = 0;
  }
}

void DrawDisc(Display& display, float x, float y, float radius, float colour) {
  display.DrawCircle(x, y, radius, colour);
  display.FloodFill(x, y, colour, colour);
}

}  // namespace

ScreenId RunExplosion(Services& services, GameState& state) {
  BattleState& battle = state.battle;
  Display& display = services.display;
  PlaySound(services, state, kExplosionTones);
  const float x = state.flight.ShellX + kLaunchX;
  const float y = state.flight.ShellY + kLaunchY;
  TestMine(battle, x);
  if (services.on_explosion) services.on_explosion(ExplosionRecord{x, y, battle.BlastRadius});

  DrawDisc(display, x, y, battle.BlastRadius, kYellow);
  services.Pause(kYellowPauseCounts);
  DrawDisc(display, x, y, battle.BlastRadius + kOuterRingGrowth, kRed);
  services.Pause(kRedPauseCounts);
  DrawDisc(display, x, y, battle.BlastRadius + kOuterRingGrowth, kBlack);  // the crater

  battle.Shots = std::max(battle.Shots - 1, 0.0F);
  battle.BlastRadius = kNormalBlastRadius;
  return battle.Shots == 0 ? ScreenId::kOutOfShells : ScreenId::kBattleFrame;
}

ScreenId RunOutOfShells(Services& services, GameState& state) {
  Display& display = services.display;
  PrintStatusLine(display, state);
  DrawOutlines(display, kOutOfShellsOutlines);
  // The message, the Enter hint, then its key again inside the brackets: it shows in red.
  for (const PlacedText& piece : TextsOf(state).battle.out_of_shells) PrintAt(display, piece);
  // Only Enter leaves; Esc and F1 are read and ignored like every other key.
  while (services.PollKey() != keys::kEnter) {
  }
  SelectBeep(services, state);
  state.menus.EnterFlag = 0;
  return ScreenId::kMainMenu;
}

}  // namespace bumba
