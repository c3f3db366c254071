// SPDX-License-Identifier: MIT
#include "help/page_chrome.h"

#include "shell/feedback.h"
#include "shell/screen_text.h"
#include "shell/texts.h"

namespace bumba {
void DrawPageChrome(Services& services, GameState& state, std::string_view indicator,
                    std::string_view title) {
  Display& display = services.display;
  display.ClearScreen();
  state.menus.EnterFlag = 0;
  DrawScreenFrame(display);
  PrintAt(display, PageIndicatorText(indicator));
  PrintAt(display, PageTitleText(title));
  // The page-turning hint is printed in one line from five pieces; the arrows and the esc are then
  // printed again in red over their brackets.
  PrintPieces(display, TextsOf(state).page_hints);
}

}  // namespace bumba
