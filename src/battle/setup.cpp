// SPDX-License-Identifier: MIT
#include "battle/battle.h"
#include "services/numbers.h"
#include "shell/screens.h"

namespace bumba {
namespace {

constexpr float kShellsPerBattle = 5;
constexpr float kTankX = 20;
constexpr float kGroundY = 149;
constexpr float kTargetNearShift = 80;  // the target clears the near fence further than the rest
constexpr float kGroundObjectNearShift = 70;
constexpr float kNearLimitX = 66;
constexpr float kFarLimitX = 275;
constexpr float kFarShift = 50;

}  // namespace

float KeepBetweenFences(float x, float near_shift) {
  if (x <= kNearLimitX) x = x + near_shift;
  if (x >= kFarLimitX) x = x - kFarShift;
  return x;
}

ScreenId RunStartBattle(Services& services, GameState& state) {
  BattleState& battle = state.battle;
  battle.Shots = kShellsPerBattle;
  battle.TankX = kTankX;
  services.display.ClearScreen();
  services.Reseed(services.ClockSeconds());
  state.battle.ShuffleCount = WholePartOfProduct(services.RandomUnit(), 100);
  // Only the last pass counts; the passes just move the random sequence on by a clock-dependent
  // number of draws. With no pass the previous battle's positions stay.
  for (float pass = 1; pass <= state.battle.ShuffleCount; pass = pass + 1) {
    battle.TargetX = WholePartOfProduct(services.RandomUnit(), 320);
    battle.MineX = WholePartOfProduct(services.RandomUnit(), 320);
    battle.BystanderX = WholePartOfProduct(services.RandomUnit(), 320);
    static_cast<void>(services.RandomUnit());  // the fourth draw of a pass is not used
  }
  battle.GroundY = kGroundY;
  battle.TargetX = KeepBetweenFences(battle.TargetX, kTargetNearShift);
  battle.MineX = KeepBetweenFences(battle.MineX, kGroundObjectNearShift);
  battle.BystanderX = KeepBetweenFences(battle.BystanderX, kGroundObjectNearShift);
  return ScreenId::kBattlefield;
}

}  // namespace bumba
