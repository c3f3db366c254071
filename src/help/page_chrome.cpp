// SPDX-License-Identifier: MIT
#include "help/page_chrome.h"

#include "shell/feedback.h"
#include "shell/screen_text.h"
#include "shell/texts.h"

namespace bumba {
namespace {

constexpr float kIndicatorRow = 4;
constexpr float kIndicatorColumn = 23;
constexpr float kIndicatorColour = 2;
constexpr float kTitleRow = 2;
constexpr float kTitleColumn = 17;
constexpr float kTitleColour = 7;

}  // namespace

void DrawPageChrome(Services& services, GameState& state, std::string_view indicator,
                    std::string_view title) {
  Display& display = services.display;
  display.ClearScreen();
  state.menus.EnterFlag = 0;
  DrawScreenFrame(display);
  PrintAt(display, {kIndicatorRow, kIndicatorColumn, kIndicatorColour, indicator});
  PrintAt(display, {kTitleRow, kTitleColumn, kTitleColour, title});
  // The page-turning hint is printed in one line from five pieces; the arrows and the esc are then
  // printed again in red over their brackets.
  PrintPieces(display, TextsOf(state).page_hints);
}

}  // namespace bumba
