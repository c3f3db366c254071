// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "services/services.h"
#include "shell/game_state.h"

namespace bumba {

/// Clears the screen, clears EnterFlag and draws the frame, the page indicator, the title and
/// the page-turning hints shared by the change-log pages and the in-battle help page. Texts are
/// code page 866.
void DrawPageChrome(Services& services, GameState& state, std::string_view indicator, std::string_view title);

}  // namespace bumba
