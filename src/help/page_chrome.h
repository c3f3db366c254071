// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "services/services.h"
#include "shell/game_state.h"
#include "shell/screen_text.h"

namespace bumba {

/// Where the chrome prints a page's indicator and its title.
inline constexpr PlacedText PageIndicatorText(std::string_view indicator) { return {4, 23, 2, indicator}; }
inline constexpr PlacedText PageTitleText(std::string_view title) { return {2, 17, 7, title}; }
/// The column every change-log line starts in.
inline constexpr float kChangeLogColumn = 2;

/// Clears the screen, clears EnterFlag and draws the frame, the page indicator, the title and
/// the page-turning hints shared by the change-log pages and the in-battle help page. Texts are
/// code page 866.
void DrawPageChrome(Services& services, GameState& state, std::string_view indicator, std::string_view title);

}  // namespace bumba
