// SPDX-License-Identifier: MIT
#include "help/page_chrome.h"
#include "shell/screen_text.h"
#include "shell/screens.h"
#include "shell/texts.h"

namespace bumba {

ScreenId RunBattleHelp(Services& services, GameState& state) {
  // The chrome prints the indicator in row 4; the first help line then covers it completely, so
  // the page shows no indicator, as it always has.
  const BattleHelpTexts& texts = TextsOf(state).battle_help;
  DrawPageChrome(services, state, texts.indicator, texts.title);
  for (const PlacedText& line : texts.lines) PrintAt(services.display, line);
  // Only Esc leaves, silently, for a battlefield drawn afresh from the battle's values.
  while (services.PollKey() != keys::kEsc) {
  }
  services.display.ClearScreen();
  return ScreenId::kBattlefield;
}

}  // namespace bumba
