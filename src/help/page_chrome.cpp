// SPDX-License-Identifier: MIT
#include "help/page_chrome.h"

#include <array>

#include "shell/feedback.h"
#include "shell/screen_text.h"

namespace bumba {
namespace {

constexpr float kIndicatorRow = 4;
constexpr float kIndicatorColumn = 23;
constexpr float kIndicatorColour = 2;
constexpr float kTitleRow = 2;
constexpr float kTitleColumn = 17;
constexpr float kTitleColour = 7;

// The page-turning hint is printed in one line from five pieces; the arrows and "esc" are then
// printed again in red over their brackets.
constexpr std::array kHints = {
    PlacedText{22, 2, 7, kText<"Клавиши ["_cp866>, false},
    PlacedText{kContinues, 0, 0, kUpArrowGlyph, false},
    PlacedText{kContinues, 0, 0, kText<"] и ["_cp866>, false},
    PlacedText{kContinues, 0, 0, kDownArrowGlyph, false},
    PlacedText{kContinues, 0, 0, kText<"] для выбора страницы"_cp866>},
    PlacedText{22, 11, 4, kUpArrowGlyph},
    PlacedText{22, 17, 4, kDownArrowGlyph},
    PlacedText{23, 11, 7, kText<"Жми [esc] для выхода"_cp866>},
    PlacedText{23, 16, 4, kText<"esc"_cp866>},
};

}  // namespace

void DrawPageChrome(Services& services, GameState& state, std::string_view indicator,
                    std::string_view title) {
  Display& display = services.display;
  display.ClearScreen();
  state.menus.EnterFlag = 0;
  DrawScreenFrame(display);
  PrintAt(display, {kIndicatorRow, kIndicatorColumn, kIndicatorColour, indicator});
  PrintAt(display, {kTitleRow, kTitleColumn, kTitleColour, title});
  PrintPieces(display, kHints);
}

}  // namespace bumba
