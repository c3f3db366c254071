// SPDX-License-Identifier: MIT
#include <array>

#include "help/page_chrome.h"
#include "shell/screen_text.h"
#include "shell/screens.h"

namespace bumba {
namespace {

constexpr std::string_view kTitle = kText<"Помощь"_cp866>;
// The chrome prints the indicator in row 4; the first help line then covers it completely, so
// the page shows no indicator, as it always has.
constexpr std::string_view kIndicator = kText<"Страница 1 из 1"_cp866>;

constexpr std::array kHelpLines = {
    PlacedText{4, 2, 7, kText<"Клавиша [esc] для выхода из игры/меню"_cp866>},
    PlacedText{5, 2, 7, kText<"Для выстрела нужно выбрать скорость и "_cp866>},
    PlacedText{6, 2, 7, kText<"угол , а потом нажать[enter]"_cp866>},
    PlacedText{7, 2, 7, kText<"Выбор скорости и угла производится"_cp866>},
    PlacedText{8, 2, 7, kText<"курсором на клавиатуре"_cp866>},
};

}  // namespace

ScreenId RunBattleHelp(Services& services, GameState& state) {
  DrawPageChrome(services, state, kIndicator, kTitle);
  for (const PlacedText& line : kHelpLines) PrintAt(services.display, line);
  // Only Esc leaves, silently, for a battlefield drawn afresh from the battle's values.
  while (services.PollKey() != keys::kEsc) {
  }
  services.display.ClearScreen();
  return ScreenId::kBattlefield;
}

}  // namespace bumba
