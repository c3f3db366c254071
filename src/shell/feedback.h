// SPDX-License-Identifier: MIT
#pragma once

// What every menu-like screen shares: the two feedback beeps, the frame and the key hints.

#include "services/services.h"
#include "shell/game_state.h"

namespace bumba {

/// "MB L20N20" when sounds are on, then EnterFlag = 0.
void SelectBeep(Services& services, GameState& state);
/// "MB L20N30" when sounds are on, then EnterFlag = 0.
void MoveBeep(Services& services, GameState& state);
/// The three nested outlines in colours 22, 23 and 24 round the edge of the graphics screen.
void DrawScreenFrame(Display& display);
/// The key hints at the foot of the main menu and the settings screen.
void PrintMenuHints(Display& display);

}  // namespace bumba
