// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "services/errors.h"
#include "shell/feedback.h"
#include "shell/screen_checks.h"
#include "shell/screen_text.h"
#include "shell/screens.h"

namespace bumba::testing {
namespace {

using keys::kDown;
using keys::kEnter;
using keys::kEsc;
using keys::kUp;

// Row and column are text cells counted from 1, each 8 pixels square: row 10, column 12 starts at
// x = 8 * 11 = 88, y = 8 * 9 = 72, the corner the black check in the start-up colour test uses.
struct Item {
  int row;
  int column;
  std::string_view text;
};

// The order is the menu's own: the entry at index i is the item selected when MainMenuCursor is i
// + 1, so reordering entries would break ExpectHighlight.
constexpr std::array kItems = {
    Item{10, 17, kText<"Начать"_cp866>},
    Item{11, 13, kText<"Настройки игры"_cp866>},
    Item{12, 12, kText<"Доп. возможности (нет)"_cp866>},
    Item{13, 16, kText<"Справка"_cp866>},
    Item{14, 14, kText<"Выход из игры"_cp866>},
};

// Item `selected` (1-5) in colour 2, the others in 140.
void ExpectHighlight(const Display& display, int selected) {
  for (std::size_t i = 0; i < kItems.size(); ++i) {
    // The cursor counts from 1 and the array from 0: with `selected` 2, index 1 (the settings)
    // must be in colour 2 and the other four in 140.
    const int colour = static_cast<int>(i) + 1 == selected ? 2 : 140;
    EXPECT_TRUE(ShowsText(display, kItems[i].row, kItems[i].column, kItems[i].text, colour))
        << "item " << i + 1;
  }
}

// Zero times gives an empty list, which the leaving test relies on when the leaving key is the
// sole key.
std::vector<std::uint32_t> Repeated(std::uint32_t frequency_hz, std::size_t times) {
  return std::vector<std::uint32_t>(times, frequency_hz);
}

// Start-up has run before each test body but the menu has not, so a test can still change the
// state, such as the sound setting, before calling Menu.
class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override { RunStartUp(game.services, game.state); }
  std::optional<ScreenId> Menu(const std::vector<KeyCode>& keys) {
    // An empty result means the keys ran out with the menu still up; otherwise it is the screen
    // the menu hands over to.
    return RunScreenWithKeys(game, ScreenId::kMainMenu, keys);
  }

 public:
  GameHarness game;  // the tests' own game: they drive it directly
};

TEST(StartUp, SetsTheFirstValuesAndShowsTheFramedMenu) {
  GameHarness game;
  game.Play({});
  const Display& display = game.services.display;
  EXPECT_EQ(game.state.screen, ScreenId::kMainMenu);
  EXPECT_EQ(display.mode(), ScreenMode::kGraphics);
  EXPECT_EQ(game.state.settings.PlayerModel, 1);
  EXPECT_EQ(game.state.settings.ShellType, 1);
  EXPECT_EQ(game.state.settings.FenceType, 1);
  EXPECT_EQ(game.state.settings.Sound, 1);
  EXPECT_EQ(game.state.battle.BlastRadius, 10);
  EXPECT_EQ(game.state.battle.MineArmed, 1);
  EXPECT_EQ(game.state.menus.MainMenuCursor, 1);

  struct Pixel {
    int x, y, colour;
  };
  // Three nested frames, each one pixel wide: colour 22 on the screen's edge, 23 one pixel in, 24
  // two pixels in. The point (3, 3) is the first inside them and must stay 0.
  for (const Pixel& p : {Pixel{0, 0, 22}, Pixel{319, 199, 22}, Pixel{160, 0, 22}, Pixel{0, 100, 22},
                         Pixel{319, 50, 22}, Pixel{1, 1, 23}, Pixel{318, 198, 23}, Pixel{100, 198, 23},
                         Pixel{2, 2, 24}, Pixel{317, 197, 24}, Pixel{2, 150, 24}, Pixel{3, 3, 0}}) {
    EXPECT_EQ(game.pixel(p.x, p.y), p.colour) << "(" << p.x << ", " << p.y << ")";
  }

  // The hints are colour-7 lines with the key names printed again over them in colour 4.
  const std::array<PlacedText, 13> texts = {
      PlacedText{2, 33, 3, kText<"Beta 7a"_cp866>},
      PlacedText{5, 12, 4, kText<"БУМБАРАБАНОВКА ||"_cp866>},
      PlacedText{21, 3, 7, kText<"Клавиши ["_cp866>},
      PlacedText{21, 12, 4, kUpArrowGlyph},
      PlacedText{21, 13, 7, kText<"] и ["_cp866>},
      PlacedText{21, 18, 4, kDownArrowGlyph},
      PlacedText{21, 19, 7, kText<"] для выбора в меню"_cp866>},
      PlacedText{22, 3, 7, kText<" Клавиша ["_cp866>},
      PlacedText{22, 13, 4, kText<"enter"_cp866>},
      PlacedText{22, 18, 7, kText<"] для выбора в меню"_cp866>},
      PlacedText{23, 10, 7, kText<"Жми ["_cp866>},
      PlacedText{23, 15, 4, kText<"esc"_cp866>},
      PlacedText{23, 18, 7, kText<"] для выхода"_cp866>},
  };
  // The pieces of a hint adjoin without gaps: in row 23 the five characters from column 10 end
  // before "esc" at 15, whose three end before the rest at 18. A shifted key name therefore fails
  // here.
  for (const PlacedText& text : texts) {
    EXPECT_TRUE(ShowsText(display, static_cast<int>(text.row), static_cast<int>(text.column), text.text,
                          static_cast<int>(text.colour)));
  }
  // This strip is what the frames leave of the first text row, from x = 3 to 319 - 3 = 316, where
  // nothing may be printed.
  EXPECT_TRUE(IsBlack(display, 3, 3, 316, 7));
  ExpectHighlight(display, 1);
}

// A pass paints with the colours worked out by the pass before it. Hence the key pushed at poll 5
// still leaves item 1 lit at poll 6, and item 2 lights up at poll 7.
TEST(StartUp, ItemColoursStartAtZeroAndFollowTheCursorOnePassLate) {
  GameHarness game;
  const Display& display = game.services.display;
  int polls = 0;
  game.platform.set_poll_hook([&](const Display&) {
    ++polls;
    if (polls == 2) {
      // The first pass painted the items in the colours the process started with: 0.
      EXPECT_TRUE(IsBlack(display, 8 * 11, 8 * 9, 8 * 34 - 1, 8 * 14 - 1));
    } else if (polls == 3 || polls == 6) {
      ExpectHighlight(display, 1);  // at 6 the pass of the key painted the old colours
    } else if (polls == 5) {
      game.keys.Push(kDown);
    } else if (polls == 7) {
      ExpectHighlight(display, 2);
      throw StopRequested(GameHarness::kStoppedByHarness);
    }
  });
  EXPECT_EQ(RunGame(game.services, game.state), GameHarness::kStoppedByHarness);
  // The count shows that the run got as far as the last check; a game that ended sooner would have
  // skipped some without failing them.
  EXPECT_EQ(polls, 7);
}

// The third case shows that a push past the end is not remembered: six Downs stop at 5, so one Up
// gives 4. Moves that are blocked at an end beep too, which is why the beeps are counted by keys
// and not by cursor steps.
TEST_F(MainMenuTest, CursorStopsAtBothEndsWithoutWrappingAndEveryMoveBeeps) {
  struct Case {
    std::vector<KeyCode> keys;
    int cursor;
  };
  const std::array<Case, 4> cases = {
      Case{{kUp}, 1},
      Case{{kDown, kDown, kDown, kDown, kDown}, 5},
      Case{{kDown, kDown, kDown, kDown, kDown, kDown, kUp}, 4},
      Case{{kDown, kUp, kUp, kDown}, 2},
  };
  for (const Case& c : cases) {
    // Cursor and heard tones belong to the harness, so each case needs its own or it would start
    // where the last one stopped.
    GameHarness fresh;
    RunStartUp(fresh.services, fresh.state);
    EXPECT_FALSE(RunScreenWithKeys(fresh, ScreenId::kMainMenu, c.keys).has_value());
    EXPECT_EQ(fresh.state.menus.MainMenuCursor, c.cursor);
    EXPECT_EQ(FrequenciesHeard(fresh), Repeated(kMoveBeepHz, c.keys.size()));
    ExpectHighlight(fresh.services.display, c.cursor);
  }
}

TEST_F(MainMenuTest, F1AndEveryOtherKeyDoNothing) {
  // F1 is help in battle only; the menu takes the cursor keys, Enter and Esc, and nothing else.
  GameHarness untouched;
  // A second game that gets no keys supplies the reference picture, so the comparison below covers
  // the whole screen and not just the items.
  RunStartUp(untouched.services, untouched.state);
  ASSERT_FALSE(RunScreenWithKeys(untouched, ScreenId::kMainMenu, {}).has_value());
  EXPECT_FALSE(
      Menu({keys::kF1, keys::kLeft, keys::kRight, KeyCode::Char('h'), KeyCode::Scan(60)}).has_value());
  EXPECT_EQ(game.state.menus.MainMenuCursor, 1);
  EXPECT_TRUE(FrequenciesHeard(game).empty());
  EXPECT_EQ(game.services.display.pixels(), untouched.services.display.pixels());
}

TEST_F(MainMenuTest, EnterOnTheThirdItemOnlyBeeps) {
  EXPECT_FALSE(Menu({kDown, kDown, kEnter, kDown}).has_value());
  EXPECT_EQ(game.state.menus.MainMenuCursor, 4);  // still the menu: the next key moved on
  // Both beeps clear this flag, so the Enter on the item without a screen leaves nothing pending.
  EXPECT_EQ(game.state.menus.EnterFlag, 0);
  EXPECT_EQ(FrequenciesHeard(game),
            (std::vector<std::uint32_t>{kMoveBeepHz, kMoveBeepHz, kSelectBeepHz, kMoveBeepHz}));
  ExpectHighlight(game.services.display, 4);
}

// Esc leads to the credits from wherever the cursor stands, here from items 1 and 3, just as Enter
// on the fifth item does.
TEST_F(MainMenuTest, EnterAndEscLeaveWithOneSelectBeep) {
  struct Case {
    std::vector<KeyCode> keys;
    ScreenId next;
  };
  const std::array<Case, 6> cases = {
      Case{{kEnter}, ScreenId::kStartBattle},
      Case{{kDown, kEnter}, ScreenId::kSettings},
      Case{{kDown, kDown, kDown, kEnter}, ScreenId::kChangeLog},
      Case{{kDown, kDown, kDown, kDown, kEnter}, ScreenId::kCredits},
      Case{{kEsc}, ScreenId::kCredits},
      Case{{kDown, kDown, kEsc}, ScreenId::kCredits},
  };
  for (const Case& c : cases) {
    GameHarness fresh;
    RunStartUp(fresh.services, fresh.state);
    EXPECT_EQ(RunScreenWithKeys(fresh, ScreenId::kMainMenu, c.keys), c.next);
    // All keys but the last are moves: three Downs and Enter give three move beeps, then one
    // select beep.
    std::vector<std::uint32_t> expected = Repeated(kMoveBeepHz, c.keys.size() - 1);
    expected.push_back(kSelectBeepHz);
    EXPECT_EQ(FrequenciesHeard(fresh), expected);
    if (c.next == ScreenId::kChangeLog) {
      EXPECT_EQ(fresh.state.menus.ChangeLogPage, 1);
    }
  }
}

TEST_F(MainMenuTest, SoundOffIsSilentButEnterStillActs) {
  // A setting of 2 means silent and 1 means sounding. The cursor goes 1, 2, 3, 2, so Enter opens
  // the settings.
  game.state.settings.Sound = 2;
  EXPECT_EQ(Menu({kDown, kDown, kUp, kEnter}), ScreenId::kSettings);
  EXPECT_TRUE(FrequenciesHeard(game).empty());
}

// The trips run through the whole game because the Esc has to be taken by the other screen; in the
// menu it would lead to the credits. The cursor stood on 2 or 4 when the menu was left.
TEST(MainMenu, EveryReturnPutsTheCursorBackOnTheFirstItem) {
  const std::array<std::vector<KeyCode>, 2> trips = {
      std::vector<KeyCode>{kDown, kEnter, kEsc},                // settings and back
      std::vector<KeyCode>{kDown, kDown, kDown, kEnter, kEsc},  // change log and back
  };
  for (const auto& keys : trips) {
    GameHarness game;
    game.Play(keys);
    EXPECT_EQ(game.state.screen, ScreenId::kMainMenu);
    EXPECT_EQ(game.state.menus.MainMenuCursor, 1);
    ExpectHighlight(game.services.display, 1);
  }
}

TEST(Feedback, BeepsSoundOnlyWithSoundOnAndAlwaysClearTheEnterFlag) {
  struct Case {
    void (*beep)(Services&, GameState&);
    float sound;
    std::vector<PlayedTone> played;  // sounding part, then the gap
  };
  const std::array<Case, 4> cases = {
      Case{SelectBeep, 1, {{0, 196, 52}, {0, 0, 7}}},
      Case{MoveBeep, 1, {{0, 349, 52}, {0, 0, 7}}},
      Case{SelectBeep, 2, {}},
      Case{MoveBeep, 2, {}},
  };
  for (const Case& c : cases) {
    GameHarness game;
    game.state.settings.Sound = c.sound;
    // The flag is set beforehand so that the check sees the beep clear it, with sound off as well.
    game.state.menus.EnterFlag = 1;
    c.beep(game.services, game.state);
    EXPECT_EQ(game.state.menus.EnterFlag, 0);
    FrequenciesHeard(game);
    // Fatal on a mismatch, since the loop below indexes the played tones by the expected count.
    // With sound off both lists are empty and the loop does nothing.
    ASSERT_EQ(game.played.size(), c.played.size());
    for (std::size_t i = 0; i < c.played.size(); ++i) {
      EXPECT_EQ(game.played[i].frequency_hz, c.played[i].frequency_hz);
      EXPECT_EQ(game.played[i].ticks, c.played[i].ticks);
    }
  }
}

}  // namespace
}  // namespace bumba::testing
