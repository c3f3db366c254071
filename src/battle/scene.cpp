// SPDX-License-Identifier: MIT
#include <array>

#include "battle/battle.h"
#include "battle/figures.h"
#include "shell/feedback.h"
#include "shell/screen_text.h"
#include "shell/screens.h"
#include "shell/texts.h"

namespace bumba {
namespace {

constexpr float kObjectBaseY = 149;  // the line on which tank, bystander and fences stand
constexpr float kNearFenceX = 60;
constexpr float kFarFenceX = 300;

// Three lines under the status line, in the colours of the screen frame, outermost first.
constexpr std::array kSeparator = {
    Outline{0, 22, 319, 22, kFrameOuterColour},
    Outline{1, 21, 318, 21, kFrameMiddleColour},
    Outline{2, 20, 317, 20, kFrameInnerColour},
};

}  // namespace

void DrawBattleScene(Display& display, const GameState& state) {
  const BattleState& battle = state.battle;
  display.FillBox(10, 150, 310, 163, 142);  // the ground strip
  figures::DrawTarget(display, battle.TargetX, battle.GroundY);
  figures::DrawMine(display, battle.MineX, battle.GroundY);
  figures::DrawBystander(display, battle.BystanderX, kObjectBaseY);
  figures::DrawFence(display, state.settings.FenceType, kNearFenceX, kObjectBaseY);
  figures::DrawFence(display, state.settings.FenceType, kFarFenceX, kObjectBaseY);
}

void DrawBattleFrame(Display& display, const GameState& state) {
  DrawScreenFrame(display);
  for (const Outline& line : kSeparator) display.DrawLine(line.x1, line.y1, line.x2, line.y2, line.colour);
  // The second piece lands on the F1 of the hint: the key shows in red.
  for (const PlacedText& piece : TextsOf(state).battle.help_hint) PrintAt(display, piece);
  figures::DrawTank(display, state.settings.PlayerModel, state.battle.TankX, kObjectBaseY);
}

void PrintStatusLine(Display& display, const GameState& state) {
  const StatusLabels& labels = TextsOf(state).battle.status;
  const BattleState& battle = state.battle;
  display.SetTextCursor(2, 2);
  display.SetTextColour(2);
  display.PrintText(labels.angle, false);
  display.PrintNumber(battle.AngleDeg);
  display.PrintText(labels.speed, false);
  display.PrintNumber(battle.Speed);
  display.PrintText(labels.shots, false);
  display.PrintNumber(battle.Shots);
  display.PrintText(labels.of_five, true);
}

void ClearStatusTail(Display& display) { display.FillBox(287, 3, 316, 19, 0); }

ScreenId RunBattlefield(Services& services, GameState& state) {
  // Both ways in (a new battle, the help page) have cleared the screen already.
  DrawBattleScene(services.display, state);
  return ScreenId::kBattleFrame;
}

ScreenId RunBattleFrame(Services& services, GameState& state) {
  DrawBattleFrame(services.display, state);
  return ScreenId::kAiming;
}

}  // namespace bumba
