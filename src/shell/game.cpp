// SPDX-License-Identifier: MIT
#include "shell/game.h"

#include "services/errors.h"
#include "shell/screens.h"

namespace bumba {

// Runs the game as a loop over screens. RunGame passes state.screen to RunScreen, which lets that
// one screen run until it leaves and returns its successor; RunGame stores this and goes round
// again until it is kEnded. A normal end gives status 0, while a StopRequested thrown from within
// the loop gives its own status.
ScreenId RunScreen(ScreenId screen, Services& services, GameState& state) {
  switch (screen) {
    case ScreenId::kStartUp: return RunStartUp(services, state);
    case ScreenId::kMainMenu: return RunMainMenu(services, state);
    case ScreenId::kSettings: return RunSettings(services, state);
    case ScreenId::kChangeLog: return RunChangeLog(services, state);
    case ScreenId::kStartBattle: return RunStartBattle(services, state);
    case ScreenId::kBattlefield: return RunBattlefield(services, state);
    case ScreenId::kBattleFrame: return RunBattleFrame(services, state);
    case ScreenId::kAiming: return RunAiming(services, state);
    case ScreenId::kFlight: return RunFlight(services, state);
    case ScreenId::kExplosion: return RunExplosion(services, state);
    case ScreenId::kOutOfShells: return RunOutOfShells(services, state);
    case ScreenId::kBattleHelp: return RunBattleHelp(services, state);
    case ScreenId::kCredits: return RunCredits(services, state);
    case ScreenId::kEnded: return ScreenId::kEnded;
  }
  // Every case returns, so only a value outside the enumerators gets here, and it ends the game.
  return ScreenId::kEnded;
}

int RunGame(Services& services, GameState& state) {
  try {
    while (state.screen != ScreenId::kEnded) {
      state.screen = RunScreen(state.screen, services, state);
      // The hook is optional. It runs after the assignment, so it sees the new screen, kEnded
      // included.
      if (services.on_screen_change) services.on_screen_change();
    }
  } catch (const StopRequested& stop) {
    return stop.exit_status();
  }
  return 0;
}

}  // namespace bumba
