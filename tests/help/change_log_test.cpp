// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "shell/screen_checks.h"
#include "shell/screen_text.h"
#include "shell/screens.h"

namespace bumba::testing {
namespace {

using keys::kDown;
using keys::kEnter;
using keys::kEsc;
using keys::kUp;

// Tests the five pages of the change log: their texts, the turning with Up and Down, and the way
// out through Esc. PageCases lists what each page must show, and ExpectPage compares a display
// with one entry after checking the chrome the pages share. Some tests set ChangeLogPage by hand
// and run the screen alone. The others type these keys from the main menu, which also covers how
// the page number is set on entry and cleared on leaving.
const std::vector<KeyCode> kOpenFromMenu = {kDown, kDown, kDown, kEnter};

// A text expected at column 2 of its row; ExpectPage supplies the column, so only row and colour
// vary.
struct Line {
  int row;
  int colour;
  std::string_view text;
};

// The page is a float because it is written to and compared with ChangeLogPage, which the tests
// also read as a float.
struct PageCase {
  float page;
  std::string_view indicator;
  std::vector<Line> lines;  // the label, the headings and some entries
};

// Built by a function: clang-tidy 14's parser crashes on a table of vectors of these texts that is
// initialised at namespace scope.
std::array<PageCase, 5> PageCases() {
  // The entries must stay in page order: a page is looked up at its number minus one.
  return {
      PageCase{1,
               kText<"Страница 1 из 5"_cp866>,
               {{4, 3, kText<"Beta 3"_cp866>},
                {6, 4, kText<"Добавлено :"_cp866>},
                {7, 7, kText<"Окно справка "_cp866>},
                {16, 7, kText<"Скорость и угол не могут быть меньше 0"_cp866>},
                {18, 7, kText<"производится взрыв"_cp866>}}},
      PageCase{2,
               kText<"Страница 2 из 5"_cp866>,
               {{4, 3, kText<"Beta 4"_cp866>},
                {6, 4, kText<"Добавлено :"_cp866>},
                {10, 7, kText<"Помощь при игре (пока неработает)"_cp866>},
                {12, 4, kText<"Исправлено :"_cp866>},
                {14, 7, kText<"Частично глюк с выводом статистики"_cp866>}}},
      PageCase{3,
               kText<"Страница 3 из 5"_cp866>,
               {{4, 3, kText<"Beta 5"_cp866>},
                {6, 4, kText<"Добавлено :"_cp866>},
                {10, 7, kText<"Можно выйти из игры во время "_cp866>},
                {13, 7, kText<"находится технарь"_cp866>}}},
      PageCase{4,
               kText<"Страница 4 из 5"_cp866>,
               {{4, 3, kText<"Beta 6"_cp866>},
                {6, 4, kText<"Добавлено :"_cp866>},
                {7, 7, kText<"Звук"_cp866>},
                {10, 7, kText<"происходит взрыв двойной мощьности"_cp866>}}},
      PageCase{5,
               kText<"Страница 5 из 5"_cp866>,
               {{4, 3, kText<"Beta 7a"_cp866>},
                {6, 4, kText<"Добавлено :"_cp866>},
                {8, 7, kText<"Во время полёта снаряда можно выбирать"_cp866>},
                {14, 4, kText<"Мысль :"_cp866>},
                {15, 7, kText<"Переписать эту игру под Future Library"_cp866>},
                {18, 4, kText<"BUGS :"_cp866>},
                {21, 7, kText<"Всё что может,то и глючит :)"_cp866>}}},
  };
}

const std::array<PageCase, 5> kPageCases = PageCases();

// The frame, title and key hints every page shares.
void ExpectChrome(const Display& display) {
  EXPECT_EQ(display.pixel(0, 0), 22);
  EXPECT_EQ(display.pixel(318, 1), 23);
  EXPECT_EQ(display.pixel(2, 197), 24);
  EXPECT_TRUE(ShowsText(display, 2, 17, kText<"Справка"_cp866>, 7));
  EXPECT_TRUE(ShowsText(display, 22, 2, kText<"Клавиши ["_cp866>, 7));
  EXPECT_TRUE(ShowsText(display, 22, 11, kUpArrowGlyph, 4));
  EXPECT_TRUE(ShowsText(display, 22, 12, kText<"] и ["_cp866>, 7));
  EXPECT_TRUE(ShowsText(display, 22, 17, kDownArrowGlyph, 4));
  EXPECT_TRUE(ShowsText(display, 22, 18, kText<"] для выбора страницы"_cp866>, 7));
  EXPECT_TRUE(ShowsText(display, 23, 11, kText<"Жми ["_cp866>, 7));
  EXPECT_TRUE(ShowsText(display, 23, 16, kText<"esc"_cp866>, 4));
  EXPECT_TRUE(ShowsText(display, 23, 19, kText<"] для выхода"_cp866>, 7));
}

void ExpectPage(const Display& display, const PageCase& page) {
  ExpectChrome(display);
  EXPECT_TRUE(ShowsText(display, 4, 23, page.indicator, 2)) << "page " << page.page;
  for (const Line& line : page.lines) {
    EXPECT_TRUE(ShowsText(display, line.row, 2, line.text, line.colour))
        << "page " << page.page << " row " << line.row;
  }
}

TEST(ChangeLog, EveryPageShowsItsIndicatorAndTextsInTheirRowsAndColours) {
  for (const PageCase& page : kPageCases) {
    // A new game for each page, so nothing drawn for the page before can satisfy the checks.
    GameHarness game;
    RunStartUp(game.services, game.state);
    game.state.menus.ChangeLogPage = page.page;
    // Starts at 1 so that the 0 checked after the run shows that the screen itself cleared it.
    game.state.menus.EnterFlag = 1;
    EXPECT_FALSE(RunScreenWithKeys(game, ScreenId::kChangeLog, {}).has_value());
    EXPECT_EQ(game.state.menus.EnterFlag, 0);
    ExpectPage(game.services.display, page);
  }
}

TEST(ChangeLog, UpAndDownTurnThePagesRoundARingWithAMoveBeep) {
  struct Case {
    float page{};
    KeyCode key;
    float turned_to{};
  };
  // Both ends of the ring are here, 5 down to 1 and 1 up to 5, and also steps that do not wrap.
  const std::array<Case, 6> cases = {
      Case{1, kDown, 2}, Case{1, kUp, 5},   Case{5, kDown, 1},
      Case{5, kUp, 4},   Case{3, kDown, 4}, Case{3, kUp, 2},
  };
  for (const Case& c : cases) {
    GameHarness game;
    RunStartUp(game.services, game.state);
    game.state.menus.ChangeLogPage = c.page;
    // Turning a page ends the run with kChangeLog itself as the next screen; the new page is drawn
    // when that screen runs again. The run here stops at that point, so only the page number and
    // the beep are checked.
    EXPECT_EQ(RunScreenWithKeys(game, ScreenId::kChangeLog, {c.key}), ScreenId::kChangeLog);
    EXPECT_EQ(game.state.menus.ChangeLogPage, c.turned_to) << "from page " << c.page;
    EXPECT_EQ(FrequenciesHeard(game), std::vector<std::uint32_t>{kMoveBeepHz});
  }
}

TEST(ChangeLog, TurningFromTheMenuRedrawsThePageAfresh) {
  GameHarness game;
  std::vector<KeyCode> keys = kOpenFromMenu;
  keys.insert(keys.end(), {kUp, kDown, kDown});
  std::vector<float> pages;
  game.Play(keys, [&](std::size_t next) {
    // Before index 4 the menu is still showing. From there on the callback sees the opened page,
    // then the page after each turn, and it is also called once after the last key.
    if (next < kOpenFromMenu.size()) return;
    pages.push_back(game.state.menus.ChangeLogPage);
    // The number must be at least 1 here: 0, the value outside the change log, would wrap round to
    // a huge index.
    const auto index = static_cast<std::size_t>(game.state.menus.ChangeLogPage) - 1;
    ExpectPage(game.services.display, kPageCases[index]);
  });
  // Ending with 1 and then 2 prepares the check below. It covers y 112 to 159, text rows 15 to 20,
  // where page 1 has text in rows 16 and 18 while page 2 ends at row 14.
  EXPECT_EQ(pages, (std::vector<float>{1, 5, 1, 2}));
  // A short page after a long one: nothing of page 1 is left below page 2's last line.
  EXPECT_TRUE(IsBlack(game.services.display, 8, 8 * 14, 311, 8 * 20 - 1));
}

TEST(ChangeLog, OtherKeysDoNothing) {
  GameHarness game;
  RunStartUp(game.services, game.state);
  game.state.menus.ChangeLogPage = 3;
  PixelBuffer before{};
  EXPECT_FALSE(RunScreenWithKeys(game, ScreenId::kChangeLog,
                                 {kEnter, keys::kLeft, keys::kRight, keys::kF1, KeyCode::Char('j')},
                                 [&](std::size_t next) {
                                   // Index 0 comes before the first key is typed, so this copy is
                                   // the page untouched by any of them.
                                   if (next == 0) before = game.services.display.pixels();
                                 })
                   .has_value());
  EXPECT_EQ(game.state.menus.ChangeLogPage, 3);
  EXPECT_TRUE(game.services.display.pixels() == before);
  EXPECT_TRUE(FrequenciesHeard(game).empty());
}

TEST(ChangeLog, EscGoesBackToTheMenuAndTheNextVisitStartsOnPageOne) {
  GameHarness game;
  std::vector<KeyCode> keys = kOpenFromMenu;
  keys.insert(keys.end(), {kDown, kDown, kEsc});
  game.Play(keys);
  EXPECT_EQ(game.state.screen, ScreenId::kMainMenu);
  EXPECT_EQ(game.state.menus.MainMenuCursor, 1);
  // Leaving stores 0 rather than 1, yet the next visit shows page 1, so the screen must turn 0
  // into 1 when it is entered.
  EXPECT_EQ(game.state.menus.ChangeLogPage, 0);
  EXPECT_TRUE(ShowsText(game.services.display, 10, 17, kText<"Начать"_cp866>, 2));
  const std::vector<std::uint32_t> heard = FrequenciesHeard(game);
  // One beep for each of the seven keys: three moves and a selection in the menu, then two page
  // turns, and Esc, which sounds like a selection.
  EXPECT_EQ(heard, (std::vector<std::uint32_t>{kMoveBeepHz, kMoveBeepHz, kMoveBeepHz, kSelectBeepHz,
                                               kMoveBeepHz, kMoveBeepHz, kSelectBeepHz}));

  // The same game goes on from the menu. The same keys lead to the change log again only because
  // the cursor went back to 1.
  game.Play(kOpenFromMenu);
  EXPECT_EQ(game.state.screen, ScreenId::kChangeLog);
  ExpectPage(game.services.display, kPageCases[0]);
}

TEST(ChangeLog, SoundOffMakesTurningAndLeavingSilent) {
  GameHarness game;
  RunStartUp(game.services, game.state);
  // The value 2 switches the sound off. Both runs below share this game, so the final check covers
  // the turn, which otherwise gives the move beep, and the exit, which otherwise gives the select
  // beep.
  game.state.settings.Sound = 2;
  game.state.menus.ChangeLogPage = 1;
  EXPECT_EQ(RunScreenWithKeys(game, ScreenId::kChangeLog, {kUp}), ScreenId::kChangeLog);
  EXPECT_EQ(RunScreenWithKeys(game, ScreenId::kChangeLog, {kEsc}), ScreenId::kMainMenu);
  EXPECT_TRUE(FrequenciesHeard(game).empty());
}

}  // namespace
}  // namespace bumba::testing
