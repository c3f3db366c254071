// SPDX-License-Identifier: MIT
#include <cmath>

#include "battle/battle.h"
#include "battle/figures.h"
#include "shell/feedback.h"
#include "shell/screens.h"

namespace bumba {
namespace {

constexpr float kGravity = 1200;
constexpr float kFlightOvershoot = 10;  // the flight goes on this far past the range
constexpr float kFarFenceShellX = 270;  // drawn at screen x 300, the far fence
constexpr float kTopBandY = 35;
constexpr float kGroundLineY = 148;
constexpr std::uint32_t kFlightPauseCounts = 3000;

enum class StepEnd : std::uint8_t { kFlyOn, kExplode, kMainMenu, kHelp };

void FireShell(Services& services, GameState& state) {
  PlaySound(services, state, kFiringTones);
  state.battle.FireRequested = 0;
  PlanShellPath(state.flight, state.battle.ShotAngleRad, state.battle.ShotSpeed);
}

bool FlightStops(const FlightState& flight, bool falls_at_muzzle) {
  const float screen_y = flight.ShellY + kLaunchY;
  return flight.ShellX == kFarFenceShellX || screen_y < kTopBandY || screen_y > kGroundLineY ||
         falls_at_muzzle;
}

// One column of the flight: draw, pause, erase, the two polls, the status line and the stops.
StepEnd FlyOneStep(Services& services, GameState& state, bool falls_at_muzzle) {
  FlightState& flight = state.flight;
  Display& display = services.display;
  flight.ShellY = ShellHeightAt(flight, flight.ShellX);
  const float x = flight.ShellX + kLaunchX;
  const float y = flight.ShellY + kLaunchY;
  figures::DrawShell(display, state.settings.ShellType, x, y);
  services.Pause(kFlightPauseCounts);
  figures::EraseShell(display, state.settings.ShellType, x, y);

  // Keys aim the next shot; this shell's path was fixed when it was fired. Enter does nothing.
  const KeyCode key = services.PollKey();
  if (!ApplyAimKey(state.battle, key)) {
    if (key == keys::kEsc) {
      SelectBeep(services, state);
      state.menus.EnterFlag = 0;
      return StepEnd::kMainMenu;
    }
    if (key == keys::kF1) return StepEnd::kHelp;
  }
  PrintStatusLine(display, state);
  ClampAim(state.battle);
  if (FlightStops(flight, falls_at_muzzle)) return StepEnd::kExplode;

  if (services.PollKey() == keys::kEsc) {  // the second poll leaves silently
    state.menus.EnterFlag = 0;
    return StepEnd::kMainMenu;
  }
  flight.ShellX = flight.ShellX + 1;
  return flight.ShellX > flight.FlightEndX ? StepEnd::kExplode : StepEnd::kFlyOn;
}

}  // namespace

void PlanShellPath(FlightState& flight, float angle_rad, float speed) {
  flight.Gravity = kGravity;
  flight.Range = ((std::sin(2 * angle_rad) * speed) * speed) / flight.Gravity;
  const float horizontal_speed = std::cos(angle_rad) * speed;
  // A shell without speed has no horizontal motion to spread the fall over: it drops at the muzzle.
  flight.CurveK = horizontal_speed == 0 ? 0 : flight.Gravity / ((horizontal_speed * horizontal_speed) * 2);
  flight.CurveM = -std::tan(angle_rad);
  flight.FlightEndX = flight.Range + kFlightOvershoot;
  flight.ShellX = 0;
}

float ShellHeightAt(const FlightState& flight, float shell_x) {
  return (flight.CurveK * shell_x) * shell_x + flight.CurveM * shell_x;
}

ScreenId RunFlight(Services& services, GameState& state) {
  FireShell(services, state);
  const bool falls_at_muzzle = state.battle.ShotSpeed == 0;
  while (true) {
    switch (FlyOneStep(services, state, falls_at_muzzle)) {
      case StepEnd::kFlyOn: break;
      case StepEnd::kExplode: return ScreenId::kExplosion;
      case StepEnd::kMainMenu: return ScreenId::kMainMenu;
      case StepEnd::kHelp: return ScreenId::kBattleHelp;
    }
  }
}

}  // namespace bumba
