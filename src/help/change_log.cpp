// SPDX-License-Identifier: MIT
#include "help/page_chrome.h"
#include "services/numbers.h"
#include "shell/feedback.h"
#include "shell/screen_text.h"
#include "shell/screens.h"
#include "shell/texts.h"

namespace bumba {
namespace {

constexpr float kPageCount = static_cast<float>(ChangeLogTexts{}.pages.size());

// The pages form a ring: after the last comes the first and before the first the last.
float TurnedPage(float page, float step) {
  const float turned = page + step;
  if (turned > kPageCount) return 1;
  if (turned < 1) return kPageCount;
  return turned;
}

void DrawPage(Services& services, GameState& state, std::size_t page_index) {
  const ChangeLogTexts& texts = TextsOf(state).change_log;
  const NotesPage& page = texts.pages.at(page_index);
  DrawPageChrome(services, state, page.indicator, texts.title);
  for (const PageLine& line : page.lines) {
    PrintAt(services.display, {line.row, kChangeLogColumn, line.colour, line.text});
  }
}

}  // namespace

ScreenId RunChangeLog(Services& services, GameState& state) {
  // A visit that does not name a page of its own starts at the first one.
  if (!(state.menus.ChangeLogPage >= 1 && state.menus.ChangeLogPage <= kPageCount)) {
    state.menus.ChangeLogPage = 1;
  }
  const float page = state.menus.ChangeLogPage;
  DrawPage(services, state, static_cast<std::size_t>(RoundHalfEven(page)) - 1);
  for (;;) {
    const KeyCode key = services.PollKey();
    if (key == keys::kEsc) {
      SelectBeep(services, state);
      state.menus.ChangeLogPage = 0;  // the page is not remembered between visits
      return ScreenId::kMainMenu;
    }
    if (key == keys::kDown || key == keys::kUp) {
      MoveBeep(services, state);
      state.menus.ChangeLogPage = TurnedPage(page, key == keys::kDown ? 1.0F : -1.0F);
      return ScreenId::kChangeLog;  // the next page is drawn afresh
    }
  }
}

}  // namespace bumba
