// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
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

// Drives the settings screen with lists of keys and checks what it leaves behind: texts and pixels
// on the display, the stored settings, the cursor and the beeps heard. RunScreenWithKeys returns
// the next screen if the keys lead out of this one, and nothing if they run out while it is still
// shown. The checks inside a run are made in a callback that gets the number of keys taken so far.
// Tests that loop over cases build a new GameHarness for each, because settings, cursor and beeps
// would otherwise carry over. The labels here are in menu order and are compared as the screen
// draws them.
constexpr std::array<std::string_view, 5> kItemTexts = {
    kText<"Игрок"_cp866>, kText<"Снаряд"_cp866>, kText<"Огрождение"_cp866>,
    kText<"Звук"_cp866>,  kText<"Выйти "_cp866>,
};
constexpr std::string_view kSoundOn = kText<"Включён"_cp866>;
// One letter longer than kSoundOn (eight against seven), so drawing "on" over "off" has to clear
// the last cell as well.
constexpr std::string_view kSoundOff = kText<"Выключен"_cp866>;

// Takes the cursor as the menu stores it, counted from 1: with 3 selected, the label in row 12
// must have colour 2 and the other four colour 140. Checking the unselected labels too catches a
// highlight left behind by a move.
void ExpectHighlight(const Display& display, int selected) {
  for (std::size_t i = 0; i < kItemTexts.size(); ++i) {
    const int colour = static_cast<int>(i) + 1 == selected ? 2 : 140;
    EXPECT_TRUE(ShowsText(display, 10 + static_cast<int>(i), 17, kItemTexts[i], colour)) << "item " << i + 1;
  }
}

struct Pixel {
  int x;
  int y;
  int colour;
};

// A wrong pixel does not end the check, so one run reports each pixel that differs, with the
// preview's name from what.
void ExpectPixels(const GameHarness& game, const std::vector<Pixel>& pixels, const std::string& what) {
  for (const Pixel& p : pixels) {
    EXPECT_EQ(game.pixel(p.x, p.y), p.colour) << what << " at (" << p.x << ", " << p.y << ")";
  }
}

// A few pixels of each preview that tell it from the others of its setting.
const std::vector<Pixel> kTank1 = {{184, 79, 2}, {182, 77, 2}, {192, 71, 2}, {184, 73, 0}, {204, 74, 0}};
// Colour 0 at (192, 71) matters as much as the coloured pixels: tank 1 has colour 2 there, so a
// preview drawn over the old one without clearing it fails.
const std::vector<Pixel> kTank2 = {{184, 79, 24}, {182, 76, 148}, {204, 74, 147}, {192, 71, 0}};
const std::vector<Pixel> kTank3 = {
    {183, 76, 152}, {188, 76, 21}, {184, 73, 150}, {185, 79, 151}, {204, 74, 0}};
const std::vector<Pixel> kShell1 = {{191, 84, 4}, {192, 85, 4}, {191, 86, 4}, {190, 85, 4},
                                    {191, 85, 0}, {191, 83, 0}, {193, 85, 0}};
// (191, 84) is 4 in shell 1 and must be 0 here, which shows that the previous shell was wiped.
const std::vector<Pixel> kShell2 = {{190, 85, 15}, {192, 85, 15}, {193, 85, 12}, {191, 84, 0}};
const std::vector<Pixel> kShell3 = {{190, 85, 23}, {191, 85, 0}, {193, 85, 0}};
// (191, 83) is 22 here and 0 in shell 1, so the step from the last shell round to the first is
// checked for leftovers too.
const std::vector<Pixel> kShell4 = {
    {191, 83, 22}, {190, 84, 142}, {192, 84, 7}, {191, 85, 143}, {192, 86, 142}};
const std::vector<Pixel> kCoil = {{220, 92, 21}, {217, 92, 23}, {224, 92, 22}, {218, 95, 25},
                                  {215, 95, 0},  {216, 95, 0},  {226, 95, 0}};
// (218, 95) is 25 in the coil alone as well; the posts show at x = 215, 216 and 226, where the
// coil alone has 0.
const std::vector<Pixel> kPostsAndCoil = {{215, 95, 150}, {216, 95, 151}, {218, 95, 25},
                                          {220, 95, 150}, {223, 95, 24},  {226, 95, 151}};
// (215, 95) must be 0 again, since the posts of the previous choice had 150 there.
const std::vector<Pixel> kBush = {{216, 95, 67}, {226, 95, 67}, {219, 94, 68}, {222, 94, 67},
                                  {219, 90, 67}, {221, 90, 0},  {215, 95, 0}};

class SettingsTest : public ::testing::Test {
 protected:
  // googletest makes a new fixture object for each TEST_F, so each one begins with its own game,
  // just started up.
  void SetUp() override { RunStartUp(game.services, game.state); }
  // at_settle may be left out when only the state after the last key matters.
  std::optional<ScreenId> Settings(const std::vector<KeyCode>& keys,
                                   const std::function<void(std::size_t)>& at_settle = {}) {
    return RunScreenWithKeys(game, ScreenId::kSettings, keys, at_settle);
  }

 public:
  GameHarness game;  // the tests' own game: they drive it directly
};

TEST_F(SettingsTest, EntryShowsFrameTitleHintsAndTheFirstChoiceOfEverySetting) {
  // The order is PlayerModel, ShellType, FenceType, Sound, and Sound 2 means off. Each value
  // differs from the first choice, so a preview drawn from the stored settings would fail below.
  game.state.settings = {3, 4, 2, 2};  // whatever is stored, the entry shows the first choices
  game.state.menus.EnterFlag = 1;
  EXPECT_FALSE(Settings({}).has_value());
  const Display& display = game.services.display;
  // Set to 1 above, so a 0 here shows that the entry itself cleared it.
  EXPECT_EQ(game.state.menus.EnterFlag, 0);
  EXPECT_EQ(game.pixel(0, 0), 22);
  EXPECT_EQ(game.pixel(1, 198), 23);
  EXPECT_EQ(game.pixel(317, 100), 24);
  EXPECT_TRUE(ShowsText(display, 2, 14, kText<"Настройки игры"_cp866>, 7));
  EXPECT_TRUE(ShowsText(display, 21, 12, kUpArrowGlyph, 4));
  EXPECT_TRUE(ShowsText(display, 21, 18, kDownArrowGlyph, 4));
  EXPECT_TRUE(ShowsText(display, 22, 13, kText<"enter"_cp866>, 4));
  EXPECT_TRUE(ShowsText(display, 23, 10, kText<"Жми ["_cp866>, 7));
  EXPECT_TRUE(ShowsText(display, 23, 15, kText<"esc"_cp866>, 4));
  ExpectPixels(game, kTank1, "tank 1");
  ExpectPixels(game, kShell1, "shell 1");
  ExpectPixels(game, kCoil, "coil");
  EXPECT_TRUE(ShowsText(display, 13, 23, kSoundOn, 140));
  ExpectHighlight(display, 1);  // the first visit starts on "Игрок"
  EXPECT_EQ(game.state.menus.SettingsCursor, 1);
}

TEST_F(SettingsTest, EnterStepsEachSettingRoundItsCycleAndRedrawsItsPreview) {
  struct Step {
    float value;
    const std::vector<Pixel>* preview;
  };
  struct Case {
    int item;
    // The settings are read as float; the small whole numbers used here are exact in it, so
    // comparing with EXPECT_EQ is sound.
    std::function<float(const GameSettings&)> setting;
    // What each Enter in turn must give. The last step is back at 1, which closes the cycle.
    std::vector<Step> steps;
  };
  const std::array<Case, 3> cases = {
      Case{
          1, [](const GameSettings& s) { return s.PlayerModel; }, {{2, &kTank2}, {3, &kTank3}, {1, &kTank1}}},
      Case{2,
           [](const GameSettings& s) { return s.ShellType; },
           {{2, &kShell2}, {3, &kShell3}, {4, &kShell4}, {1, &kShell1}}},
      Case{3,
           [](const GameSettings& s) { return s.FenceType; },
           {{2, &kPostsAndCoil}, {3, &kBush}, {1, &kCoil}}},
  };
  for (const Case& c : cases) {
    GameHarness fresh;
    RunStartUp(fresh.services, fresh.state);
    // The cursor starts on item 1, so item - 1 Downs reach the wanted one. For item 3 the keys are
    // two Downs and three Enters, and first_enter is 2.
    std::vector<KeyCode> keys(static_cast<std::size_t>(c.item - 1), kDown);
    const std::size_t first_enter = keys.size();
    keys.insert(keys.end(), c.steps.size(), kEnter);
    RunScreenWithKeys(fresh, ScreenId::kSettings, keys, [&](std::size_t next) {
      // Up to this count no Enter has been taken yet. For item 3 the checks run at 3, 4 and 5 keys
      // taken, which pick steps 0, 1 and 2.
      if (next <= first_enter) return;
      const Step& step = c.steps[next - first_enter - 1];
      EXPECT_EQ(c.setting(fresh.state.settings), step.value) << "item " << c.item;
      ExpectPixels(fresh, *step.preview,
                   "item " + std::to_string(c.item) + " value " + std::to_string(step.value));
    });
    EXPECT_EQ(FrequenciesHeard(fresh).size(), keys.size());  // sounds stay on: every key beeps
  }
}

TEST_F(SettingsTest, SoundItemSwitchesSoundsOffAndOnAndItsLabelLeavesNoTrace) {
  const Display& display = game.services.display;
  EXPECT_FALSE(Settings({kDown, kDown, kDown, kEnter, kEnter}, [&](std::size_t next) {
                 // Four keys taken: three Downs to the sound item and the first Enter.
                 if (next == 4) {
                   EXPECT_EQ(game.state.settings.Sound, 2);
                   EXPECT_TRUE(ShowsText(display, 13, 23, kSoundOff, 140));
                 }
               }).has_value());
  EXPECT_EQ(game.state.settings.Sound, 1);
  EXPECT_TRUE(ShowsText(display, 13, 23, kSoundOn, 140));
  // Text columns and rows count from 1: the label starts at column 23, so its eighth letter is in
  // column 30 of row 13, pixels 232 to 239 by 96 to 103.
  EXPECT_TRUE(IsBlack(display, 8 * 29, 8 * 12, 8 * 30 - 1, 8 * 13 - 1));  // the cell of the eighth letter
  // The Enter that switched sounds off beeped before doing it; the one that switched them on did not.
  EXPECT_EQ(FrequenciesHeard(game),
            (std::vector<std::uint32_t>{kMoveBeepHz, kMoveBeepHz, kMoveBeepHz, kSelectBeepHz}));
}

TEST_F(SettingsTest, StoredChoicesStepOnFromWhatIsStoredNotFromThePreview) {
  game.state.settings = {3, 4, 2, 2};
  // The first Enter takes PlayerModel from 3 round to 1, and the last takes Sound from 2 to 1.
  // Stepping from the previews, which show tank 1 and sound on, would give 2 for both.
  EXPECT_FALSE(Settings({kEnter, kDown, kDown, kDown, kEnter}).has_value());
  EXPECT_EQ(game.state.settings.PlayerModel, 1);
  EXPECT_EQ(game.state.settings.ShellType, 4);
  EXPECT_EQ(game.state.settings.FenceType, 2);
  EXPECT_EQ(game.state.settings.Sound, 1);
  ExpectPixels(game, kTank1, "tank 1 again");
  EXPECT_TRUE(ShowsText(game.services.display, 13, 23, kSoundOn, 140));
  EXPECT_TRUE(FrequenciesHeard(game).empty());  // sounds were off until the last Enter
}

TEST_F(SettingsTest, CursorStopsAtBothEndsAndEveryMoveBeeps) {
  struct Case {
    std::vector<KeyCode> keys;
    int cursor;
  };
  const std::array<Case, 2> cases = {
      Case{{kUp}, 1},
      Case{{kDown, kDown, kDown, kDown, kDown, kDown}, 5},
  };
  for (const Case& c : cases) {
    GameHarness fresh;
    RunStartUp(fresh.services, fresh.state);
    EXPECT_FALSE(RunScreenWithKeys(fresh, ScreenId::kSettings, c.keys).has_value());
    EXPECT_EQ(fresh.state.menus.SettingsCursor, c.cursor);
    EXPECT_EQ(FrequenciesHeard(fresh), std::vector<std::uint32_t>(c.keys.size(), kMoveBeepHz));
    ExpectHighlight(fresh.services.display, c.cursor);
  }
}

TEST_F(SettingsTest, EscAndEnterOnTheLastItemLeaveWithOneSelectBeep) {
  struct Case {
    std::vector<KeyCode> keys;
    std::vector<std::uint32_t> heard;
  };
  const std::array<Case, 2> cases = {
      Case{{kDown, kEsc}, {kMoveBeepHz, kSelectBeepHz}},
      Case{{kDown, kDown, kDown, kDown, kEnter},
           {kMoveBeepHz, kMoveBeepHz, kMoveBeepHz, kMoveBeepHz, kSelectBeepHz}},
  };
  for (const Case& c : cases) {
    GameHarness fresh;
    RunStartUp(fresh.services, fresh.state);
    EXPECT_EQ(RunScreenWithKeys(fresh, ScreenId::kSettings, c.keys), ScreenId::kMainMenu);
    // The whole list is compared, so a second beep on the way out would fail.
    EXPECT_EQ(FrequenciesHeard(fresh), c.heard);
    EXPECT_EQ(fresh.state.settings.Sound, 1);  // leaving changes no setting
  }
}

TEST(SettingsVisits, CursorStaysWhereTheLastVisitLeftIt) {
  struct Case {
    std::vector<KeyCode> keys;  // from start-up: into the settings, move, leave, back in
    int cursor;
  };
  const std::array<Case, 2> cases = {
      Case{{kDown, kEnter, kDown, kDown, kDown, kDown, kEnter, kDown, kEnter}, 5},
      Case{{kDown, kEnter, kDown, kDown, kEsc, kDown, kEnter}, 3},
  };
  for (const Case& c : cases) {
    GameHarness game;
    // The last two keys, Down and Enter, lead back into the settings, so this many keys taken
    // means the game is in the main menu: 7 of 9 in the first case, 5 of 7 in the second.
    const std::size_t back_in_menu = c.keys.size() - 2;
    game.Play(c.keys, [&](std::size_t next) {
      if (next != back_in_menu) return;
      EXPECT_EQ(game.state.screen, ScreenId::kMainMenu);
      // Unlike the settings cursor, this one is back on the first item after the visit, which is
      // why the keys need another Down before Enter.
      EXPECT_EQ(game.state.menus.MainMenuCursor, 1);
      EXPECT_TRUE(ShowsText(game.services.display, 10, 17, kText<"Начать"_cp866>, 2));
    });
    EXPECT_EQ(game.state.screen, ScreenId::kSettings);
    EXPECT_EQ(game.state.menus.SettingsCursor, c.cursor);
    ExpectHighlight(game.services.display, c.cursor);
  }
}

}  // namespace
}  // namespace bumba::testing
