// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "shell/screen_checks.h"
#include "shell/screen_text.h"
#include "shell/screens.h"

namespace bumba::testing {
namespace {

// Tests the help page of the battle: its texts, the keys it ignores, and the way out through Esc.
// Two tests run the screen by itself, and the last reaches it through the menu and a battle, so
// that the return to aiming is covered as well. ExpectHelpPage holds the checks of the page's look
// that they share.
constexpr std::array<std::string_view, 5> kHelpLines = {
    kText<"Клавиша [esc] для выхода из игры/меню"_cp866>,
    kText<"Для выстрела нужно выбрать скорость и "_cp866>,
    kText<"угол , а потом нажать[enter]"_cp866>,
    kText<"Выбор скорости и угла производится"_cp866>,
    kText<"курсором на клавиатуре"_cp866>,
};

// Text rows count from 1 and are 8 pixels high, so row 4 is y 24 to 31 and the five lines fill
// rows 4 to 8.
void ExpectHelpPage(const Display& display) {
  EXPECT_EQ(display.pixel(0, 0), 22);
  EXPECT_TRUE(ShowsText(display, 2, 17, kText<"Помощь"_cp866>, 7));
  for (std::size_t i = 0; i < kHelpLines.size(); ++i) {
    EXPECT_TRUE(ShowsText(display, 4 + static_cast<int>(i), 2, kHelpLines[i], 7)) << "line " << i + 1;
  }
  // The first line covers the page indicator completely: nothing of colour 2 is left in row 4.
  for (int y = 24; y < 32; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) ASSERT_NE(display.pixel(x, y), 2) << "(" << x << ", " << y << ")";
  }
  EXPECT_TRUE(ShowsText(display, 22, 11, kUpArrowGlyph, 4));
  EXPECT_TRUE(ShowsText(display, 22, 17, kDownArrowGlyph, 4));
  EXPECT_TRUE(ShowsText(display, 23, 16, kText<"esc"_cp866>, 4));
}

TEST(BattleHelp, ShowsTheFiveLinesUnderTheSharedChrome) {
  GameHarness game;
  RunStartUp(game.services, game.state);
  // Set beforehand so that the 0 expected below can only come from the screen clearing it.
  game.state.menus.EnterFlag = 1;
  EXPECT_FALSE(RunScreenWithKeys(game, ScreenId::kBattleHelp, {}).has_value());
  EXPECT_EQ(game.state.menus.EnterFlag, 0);
  ExpectHelpPage(game.services.display);
}

TEST(BattleHelp, OnlyEscLeavesSilentlyForAClearedBattlefield) {
  GameHarness game;
  RunStartUp(game.services, game.state);  // sounds on
  const std::vector<KeyCode> keys = {keys::kUp, keys::kDown, keys::kEnter,
                                     keys::kF1, keys::kLeft, keys::kEsc};
  // Holds the last index the callback was given, which is that of the key about to be typed. Had
  // an earlier key closed the page, it would have stopped below 5, the index of Esc.
  std::size_t keys_typed = 0;
  EXPECT_EQ(
      RunScreenWithKeys(game, ScreenId::kBattleHelp, keys, [&](std::size_t next) { keys_typed = next; }),
      ScreenId::kBattlefield);
  EXPECT_EQ(keys_typed, keys.size() - 1);  // every key before Esc was typed and left the page standing
  EXPECT_TRUE(IsBlack(game.services.display, 0, 0, kScreenWidth - 1, kScreenHeight - 1));
  EXPECT_TRUE(FrequenciesHeard(game).empty());
}

TEST(BattleHelp, F1WhileAimingOpensItAndEscBringsTheBattleBack) {
  GameHarness game;
  game.Play({keys::kEnter, keys::kRight, keys::kF1, keys::kEsc}, [&](std::size_t next) {
    // Index 3 is Esc, so at this moment F1 has been handled and the help page is still up.
    if (next == 3) {
      EXPECT_EQ(game.state.screen, ScreenId::kBattleHelp);
      ExpectHelpPage(game.services.display);
      EXPECT_EQ(game.pixel(11, 160), 0);  // the battlefield is gone
    }
  });
  EXPECT_EQ(game.state.screen, ScreenId::kAiming);
  EXPECT_EQ(game.state.battle.Shots, 5);
  EXPECT_EQ(game.state.battle.Speed, 10);  // the aim set before F1 is kept
  EXPECT_EQ(game.pixel(11, 160), 142);     // the ground is drawn again
  EXPECT_EQ(FrequenciesHeard(game), std::vector<std::uint32_t>{kSelectBeepHz});  // "Начать" only
}

}  // namespace
}  // namespace bumba::testing
