// SPDX-License-Identifier: MIT
#pragma once

#include "services/services.h"
#include "shell/game_state.h"

namespace bumba {

/// Runs the game from start-up to the end of the credits and returns the exit status (0).
/// StopRequested from the platform ends it early with that status; IllegalFunctionCall
/// propagates to the caller, which reports it.
int RunGame(Services& services, GameState& state);

/// Runs one screen from its entry until it leaves, and names the screen that follows.
ScreenId RunScreen(ScreenId screen, Services& services, GameState& state);

}  // namespace bumba
