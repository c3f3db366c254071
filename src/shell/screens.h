// SPDX-License-Identifier: MIT
#pragma once

// The entry points of every screen. Each runs its entry block and polling loop and returns the
// screen that follows; none calls another screen, so no call stack grows with screen changes.

#include "services/services.h"
#include "shell/game_state.h"

namespace bumba {

ScreenId RunStartUp(Services& services, GameState& state);      // shell/main_menu.cpp
ScreenId RunMainMenu(Services& services, GameState& state);     // shell/main_menu.cpp
ScreenId RunCredits(Services& services, GameState& state);      // shell/credits.cpp
ScreenId RunSettings(Services& services, GameState& state);     // settings/settings_screen.cpp
ScreenId RunChangeLog(Services& services, GameState& state);    // help/change_log.cpp
ScreenId RunBattleHelp(Services& services, GameState& state);   // help/battle_help.cpp
ScreenId RunStartBattle(Services& services, GameState& state);  // battle/setup.cpp
ScreenId RunBattlefield(Services& services, GameState& state);  // battle/scene.cpp
ScreenId RunBattleFrame(Services& services, GameState& state);  // battle/scene.cpp
ScreenId RunAiming(Services& services, GameState& state);       // battle/aiming.cpp
ScreenId RunFlight(Services& services, GameState& state);       // battle/flight.cpp
ScreenId RunExplosion(Services& services, GameState& state);    // battle/explosion.cpp
ScreenId RunOutOfShells(Services& services, GameState& state);  // battle/explosion.cpp

}  // namespace bumba
