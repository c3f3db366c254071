// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "services/errors.h"
#include "shell/screen_checks.h"
#include "shell/screen_text.h"
#include "shell/screens.h"

namespace bumba::testing {
namespace {

// Checks what the credits screen puts on the text screen and how a key ends the game from there.
// The layout test enters the screen alone, while the others reach it through the main menu, two by
// scripted keys and one by its own poll hook. The box limits are inclusive cell positions counted
// from 1, and they split the grid into the red box and the untouched cells around it.
constexpr int kBoxTop = 8;
constexpr int kBoxBottom = 16;
constexpr int kBoxLeft = 3;
constexpr int kBoxRight = 38;

bool InBox(int row, int column) {
  return row >= kBoxTop && row <= kBoxBottom && column >= kBoxLeft && column <= kBoxRight;
}

TEST(Credits, RedBoxWithTitleRuleCreditAndDateOnTheTextScreen) {
  GameHarness game;
  EXPECT_FALSE(RunScreenWithKeys(game, ScreenId::kCredits, {}).has_value());  // waits for a key
  const Display& display = game.services.display;
  ASSERT_EQ(display.mode(), ScreenMode::kText);

  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      const TextCell& cell = display.cell(row, column);
      if (InBox(row, column)) {
        EXPECT_EQ(cell.background, 4) << row << ", " << column;
      } else {
        // The whole cell is compared here, so a stray character outside the box fails as well as a
        // wrong colour.
        EXPECT_EQ(cell, (TextCell{' ', 5, 0})) << row << ", " << column;
      }
    }
  }

  const std::string title = std::string(kText<"Бумбарабановка ||"_cp866>);
  // The title is 17 bytes in code page 866, one per cell, so it fills columns 13 to 29 exactly.
  EXPECT_EQ(TextScreenRow(display, 9, 13, 29), title);
  EXPECT_EQ(display.cell(9, 13).foreground, 14);
  // The slice covers the full box width of 36 cells: 34 dashes in columns 4 to 37 with a blank at
  // each end.
  EXPECT_EQ(TextScreenRow(display, 10, 3, 38), " " + std::string(34, '-') + " ");
  EXPECT_EQ(display.cell(10, 4).foreground, 14);
  EXPECT_EQ(display.cell(10, 37).foreground, 14);
  EXPECT_EQ(TextScreenRow(display, 15, 17, 36), "Beta 7a   18.04.2002");
  EXPECT_EQ(display.cell(15, 17).foreground, 11);
  EXPECT_EQ(display.cell(15, 36).foreground, 11);

  // The credit line is ours to word: it starts in column 5 in colour 11 and stays inside the box.
  EXPECT_NE(display.cell(12, 5).character, ' ');
  EXPECT_EQ(display.cell(12, 5).foreground, 11);
  EXPECT_EQ(TextScreenRow(display, 12, 3, 4), "  ");
  EXPECT_EQ(display.cell(12, 38).character, ' ');

  // Everything else in the box is blank.
  for (const int row : {8, 11, 13, 14, 16}) {
    // Rows 9, 10, 12 and 15 carry the text checked above, which leaves these five of the nine.
    EXPECT_EQ(TextScreenRow(display, row, 3, 38), std::string(36, ' '));
  }
}

TEST(Credits, AnyKeyEndsTheGameWithStatusZero) {
  const std::array<KeyCode, 6> any_key = {keys::kEsc, keys::kEnter,       keys::kUp,
                                          keys::kF1,  KeyCode::Char('q'), KeyCode::Scan(1)};
  for (const KeyCode& key : any_key) {
    GameHarness game;
    EXPECT_EQ(game.Play({keys::kEsc, key}), 0);
    EXPECT_EQ(game.state.screen, ScreenId::kEnded);
    EXPECT_EQ(FrequenciesHeard(game), std::vector<std::uint32_t>{kSelectBeepHz});  // Esc's, once
  }
}

TEST(Credits, ExitItemLeadsThereWithOneSelectBeep) {
  GameHarness game;
  int text_screen_settles = 0;
  const int status = game.Play(
      {keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kEnter, keys::kEnter}, [&](std::size_t) {
        if (game.services.display.mode() == ScreenMode::kText) ++text_screen_settles;
      });
  EXPECT_EQ(status, 0);
  // Credits settles once, before the last Enter, because that key already ends the game.
  EXPECT_EQ(text_screen_settles, 1);
  EXPECT_EQ(FrequenciesHeard(game),
            (std::vector<std::uint32_t>{kMoveBeepHz, kMoveBeepHz, kMoveBeepHz, kMoveBeepHz, kSelectBeepHz}));
}

TEST(Credits, AKeyTypedAheadEndsTheGameAtOnce) {
  GameHarness game;
  int text_screen_polls = 0;
  bool typed = false;
  game.platform.set_poll_hook([&](const Display& display) {
    if (display.mode() == ScreenMode::kText) ++text_screen_polls;
    if (!typed && game.platform.settled()) {
      game.keys.Push(keys::kEsc);  // leaves the menu ...
      game.keys.Push(keys::kEsc);  // ... and is already waiting when the credits are drawn
      typed = true;
    }
    // A second poll in text mode means the waiting key was not taken; stopping here makes the
    // status check fail instead of letting the test hang.
    if (text_screen_polls > 1) throw StopRequested(GameHarness::kStoppedByHarness);
  });
  EXPECT_EQ(RunGame(game.services, game.state), 0);
  EXPECT_EQ(text_screen_polls, 1);
  // The title must still have been drawn, even though the key was waiting beforehand.
  EXPECT_EQ(game.services.display.cell(9, 13).character,
            static_cast<std::uint8_t>(kText<"Бумбарабановка ||"_cp866>[0]));
}

}  // namespace
}  // namespace bumba::testing
