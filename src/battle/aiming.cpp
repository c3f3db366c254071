// SPDX-License-Identifier: MIT
#include "battle/battle.h"
#include "shell/feedback.h"
#include "shell/screens.h"

namespace bumba {
namespace {

constexpr float kMaxAngleDeg = 70;
constexpr float kMaxSpeed = 600;
constexpr float kSpeedStep = 10;
constexpr float kShortAngleDeg = 10;  // below it the angle has one digit and the line gets shorter
constexpr float kPi = 3.14F;          // the game's own pi, not the true one

}  // namespace

bool ApplyAimKey(BattleState& battle, const KeyCode& key) {
  if (key == keys::kUp) {
    battle.AngleDeg = battle.AngleDeg + 1;
  } else if (key == keys::kDown) {
    battle.AngleDeg = battle.AngleDeg - 1;
  } else if (key == keys::kRight) {
    battle.Speed = battle.Speed + kSpeedStep;
  } else if (key == keys::kLeft) {
    battle.Speed = battle.Speed - kSpeedStep;
  } else {
    return false;
  }
  return true;
}

void ClampAim(BattleState& battle) {
  if (battle.AngleDeg > kMaxAngleDeg) battle.AngleDeg = kMaxAngleDeg;
  if (battle.AngleDeg < 0) battle.AngleDeg = 0;
  if (battle.Speed > kMaxSpeed) battle.Speed = kMaxSpeed;
  if (battle.Speed < 0) battle.Speed = 0;
}

ScreenId RunAiming(Services& services, GameState& state) {
  BattleState& battle = state.battle;
  while (true) {
    const KeyCode key = services.PollKey();
    if (!ApplyAimKey(battle, key)) {
      if (key == keys::kEsc) {
        SelectBeep(services, state);
        state.menus.EnterFlag = 0;
        return ScreenId::kMainMenu;
      }
      if (key == keys::kEnter) battle.FireRequested = 1;
      if (key == keys::kF1) return ScreenId::kBattleHelp;
    }
    // The line shows the value before the clamp, so 71, -1, 610 and -10 flash for one pass.
    if (battle.AngleDeg < kShortAngleDeg) ClearStatusTail(services.display);
    PrintStatusLine(services.display, state);
    ClampAim(battle);
    battle.ShotAngleRad = battle.AngleDeg * kPi / 180.0F;
    battle.ShotSpeed = battle.Speed;
    if (battle.FireRequested == 1) return ScreenId::kFlight;
  }
}

}  // namespace bumba
