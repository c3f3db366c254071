// SPDX-License-Identifier: MIT
// The game in words for a screen reader: each screen's line from the game's own state, in both
// languages, where a shell burst against the house, and the lines a whole run gives.
#include "shell/describe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "services/cp866.h"
#include "support/headless_tool.h"

namespace bumba {
namespace {

using nlohmann::json;
using testing::ReadFileText;
using testing::RunHeadlessTool;
using testing::ScratchDir;

struct DescribeCase {
  const char* name;
  ScreenId screen;
  Language language;
  float cursor;  // the main menu's or the settings' cursor, or the change log's page
  std::optional<float> burst_x;
  const char* expected;  // UTF-8; a line that starts so when it ends with "..."
};

GameState StateOf(const DescribeCase& c) {
  GameState state;
  state.screen = c.screen;
  state.language = c.language;
  state.menus.MainMenuCursor = c.cursor;
  state.menus.SettingsCursor = c.cursor;
  state.menus.ChangeLogPage = c.cursor;
  state.settings = GameSettings{2, 3, 1, 2};
  state.battle.AngleDeg = 45;
  state.battle.Speed = 300;
  state.battle.Shots = 4;
  state.battle.TargetX = 200;  // the house from 200 to 215
  return state;
}

class DescribeScreenTest : public ::testing::TestWithParam<DescribeCase> {};

TEST_P(DescribeScreenTest, SaysWhatTheScreenShows) {
  const DescribeCase& c = GetParam();
  const std::string line = Cp866ToUtf8(DescribeScreen(StateOf(c), c.burst_x));
  const std::string expected = c.expected;
  if (expected.ends_with("...")) {
    EXPECT_TRUE(line.starts_with(expected.substr(0, expected.size() - 3))) << line;
  } else {
    EXPECT_EQ(line, expected);
  }
}

constexpr auto kRu = Language::kRussian;
constexpr auto kEn = Language::kEnglish;

INSTANTIATE_TEST_SUITE_P(
    Screens, DescribeScreenTest,
    ::testing::Values(
        DescribeCase{"MenuRu", ScreenId::kMainMenu, kRu, 2, {}, "Главное меню, выбрано: Настройки игры"},
        DescribeCase{"MenuEn", ScreenId::kMainMenu, kEn, 5, {}, "Main menu, selected: Quit"},
        // A pass's key may push the cursor past the ends for a moment: no item is selected then.
        DescribeCase{"MenuPushedPast", ScreenId::kMainMenu, kEn, 6, {}, "Main menu"},
        DescribeCase{"SettingsTank", ScreenId::kSettings, kRu, 1, {}, "Настройки игры, выбрано: Игрок 2"},
        DescribeCase{"SettingsFence", ScreenId::kSettings, kEn, 3, {}, "Settings, selected: Fence 1"},
        DescribeCase{
            "SettingsSound", ScreenId::kSettings, kRu, 4, {}, "Настройки игры, выбрано: Звук Выключен"},
        DescribeCase{"SettingsBack", ScreenId::kSettings, kEn, 5, {}, "Settings, selected: Back"},
        DescribeCase{
            "ChangeLog",
            ScreenId::kChangeLog,
            kEn,
            2,
            {},
            "Help, Page 2 of 5: Beta 4 Added: A new shell Stronger gravity The tech school stands at "
            "random In-game help (doesn't work yet) Fixed: The shot counting glitch Partly, the "
            "status line glitch"},
        DescribeCase{
            "Aiming", ScreenId::kAiming, kRu, 0, {}, "Бой. Угол: 45, Скорость: 300, Выстрелы: 4 / 5"},
        DescribeCase{"Flight",
                     ScreenId::kFlight,
                     kEn,
                     0,
                     {},
                     "A shell is flying. Angle: 45, Speed: 300, Shots left: 4 / 5"},
        // Where the shell burst: left of the house's wall at 200, on it from 200 to 215, right of 215.
        DescribeCase{
            "BurstLeft", ScreenId::kAiming, kEn, 0, 180.4F,
            "Battle. The shell burst 20 px left of the house. Angle: 45, Speed: 300, Shots left: 4 / 5"},
        DescribeCase{"BurstOnLeftWall", ScreenId::kAiming, kEn, 0, 200,
                     "Battle. The shell burst on the house. ..."},
        DescribeCase{"BurstOnRightWall", ScreenId::kAiming, kRu, 0, 215,
                     "Бой. Снаряд разорвался на доме. ..."},
        DescribeCase{"BurstRight", ScreenId::kAiming, kRu, 0, 262.5F,
                     "Бой. Снаряд разорвался в 48 пикс. правее дома. ..."},
        DescribeCase{"OutOfShells", ScreenId::kOutOfShells, kEn, 0, 190,
                     "The shell burst 10 px left of the house. Out of shells. Press [enter]"},
        DescribeCase{
            "Help", ScreenId::kBattleHelp, kEn, 0, {}, "Help, Page 1 of 1: Press [esc] to leave the game..."},
        DescribeCase{
            "Credits",
            ScreenId::kCredits,
            kRu,
            0,
            {},
            "Бумбарабановка ||. Спасибо, что играли! Beta 7a 18.04.2002. Любая клавиша - конец игры"},
        DescribeCase{"Ended", ScreenId::kEnded, kEn, 0, {}, ""}),
    [](const ::testing::TestParamInfo<DescribeCase>& p) { return std::string(p.param.name); });

TEST(ScreenDescriber, GivesALineOnlyWhenItChangesAndLearnsTheBurstFromTheShellsLeft) {
  GameState state = StateOf({"", ScreenId::kAiming, kEn, 0, {}, ""});
  state.battle.Shots = 5;
  ScreenDescriber describer;
  const auto next = [&] {
    const auto line = describer.Next(state);
    return line ? Cp866ToUtf8(*line) : std::string("(none)");
  };
  EXPECT_EQ(next(), "Battle. Angle: 45, Speed: 300, Shots left: 5 / 5");
  EXPECT_EQ(next(), "(none)");
  state.screen = ScreenId::kFlight;
  state.flight.ShellX = 120;
  EXPECT_EQ(next(), "A shell is flying. Angle: 45, Speed: 300, Shots left: 5 / 5");
  state.screen = ScreenId::kAiming;  // the explosion never polls: the shells left went down
  state.battle.Shots = 4;
  EXPECT_EQ(next(),
            "Battle. The shell burst 50 px left of the house. Angle: 45, Speed: 300, Shots left: 4 / 5");
  state.battle.AngleDeg = 46;  // aiming the next shot: the last burst is still the last
  EXPECT_EQ(next(),
            "Battle. The shell burst 50 px left of the house. Angle: 46, Speed: 300, Shots left: 4 / 5");
  state.screen = ScreenId::kFlight;  // the next shell flies: no burst yet
  EXPECT_EQ(next(), "A shell is flying. Angle: 46, Speed: 300, Shots left: 4 / 5");
  state.screen = ScreenId::kBattleHelp;  // F1 in flight: that shell is lost, nothing burst
  next();
  state.screen = ScreenId::kAiming;
  EXPECT_EQ(next(), "Battle. Angle: 46, Speed: 300, Shots left: 4 / 5");
}

// What a front-end says aloud: every change is given, but at most one line is said in half a
// second; the newest line waiting is said once its time is up, and the last is never lost.
TEST(SpokenDescriber, SaysAtMostOneLineInHalfASecondAndTheLastAlways) {
  struct Step {
    std::int64_t at_ms;
    float angle;  // the angle the battle shows at this poll; NaN: no poll, only the wait's end
    const char* changed;
    const char* said;
  };
  constexpr float kWait = NAN;
  const std::vector<Step> steps = {
      {0, 1, "1", "1"},            // the first line at once
      {100, 2, "2", nullptr},      // sooner than half a second: it waits
      {200, 3, "3", nullptr},      // ... and a newer one takes its place
      {499, 3, nullptr, nullptr},  // a poll just before its time
      {500, kWait, nullptr, "3"},  // the wait's end: the newest, not the one that came first
      {900, kWait, nullptr, nullptr},
      {1000, 4, "4", "4"},  // half a second after the last said: at once
      {1000, 4, nullptr, nullptr},
      {1600, 5, "5", "5"},
  };
  GameState state = StateOf({"", ScreenId::kAiming, kEn, 0, {}, ""});
  SpokenDescriber spoken;
  const auto angle_of = [](const std::optional<std::string>& line) -> std::string {
    if (!line) return "(none)";
    const std::string text = Cp866ToUtf8(*line);
    const std::size_t at = text.find("Angle: ") + 7;
    return text.substr(at, text.find(',', at) - at);
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at_ms);
    const std::int64_t now_ns = step.at_ms * 1'000'000;
    if (std::isnan(step.angle)) {
      EXPECT_EQ(angle_of(spoken.SayWhenDue(now_ns)), step.said ? step.said : "(none)");
      continue;
    }
    state.battle.AngleDeg = step.angle;
    const SpokenDescriber::Lines lines = spoken.AtPoll(state, now_ns);
    EXPECT_EQ(angle_of(lines.changed), step.changed ? step.changed : "(none)");
    EXPECT_EQ(angle_of(lines.said), step.said ? step.said : "(none)");
    if (step.at_ms == 200) {
      EXPECT_EQ(spoken.due_ns(), 500'000'000);
    }
  }
  EXPECT_EQ(spoken.due_ns(), std::nullopt);
  // A change just after the last said waits; once the game has ended it is said at once, and the
  // end itself, which shows nothing, is never said.
  state.battle.AngleDeg = 6;
  EXPECT_FALSE(spoken.AtPoll(state, 1'700'000'000).said);
  state.screen = ScreenId::kEnded;
  const SpokenDescriber::Lines end = spoken.AtPoll(state, 1'750'000'000);
  EXPECT_EQ(end.changed, "");
  EXPECT_FALSE(end.said);
  EXPECT_EQ(angle_of(spoken.TakeWaiting()), "6");
  EXPECT_FALSE(spoken.SayWhenDue(5'000'000'000));
}

// A whole run's lines (run --describe): one each time what the game shows changes, and the
// bursts where the state report puts the explosions against the house.
TEST(ScreenDescriber, RunDescribePrintsTheLinesOfAWholeBattle) {
  const ScratchDir dir("describe");
  const std::string state_file = (dir / "state.json").string();
  const auto result =
      RunHeadlessTool({"run", "--describe", "--lang", "en", "--state", state_file,
                       "enter up up right right right right enter wait:3000 left enter wait:3000"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::vector<std::string> lines;
  std::istringstream out(result.out);
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_NE(lines[i], lines[i - 1]) << "line " << i;
  const json state = json::parse(ReadFileText(state_file));
  const float house = state.at("battle").at("TargetX").get<float>();
  std::vector<std::string> bursts;
  for (const json& blast : state.at("explosions")) {
    const float x = blast.at("x").get<float>();
    const int off = static_cast<int>(std::lround(x < house ? house - x : x - house - 15));
    bursts.push_back(x >= house && x <= house + 15 ? "The shell burst on the house."
                                                   : "The shell burst " + std::to_string(off) + " px " +
                                                         (x < house ? "left" : "right") + " of the house.");
  }
  ASSERT_EQ(bursts.size(), 2U);
  const std::vector<std::string> expected = {
      "Main menu, selected: Start",
      "Battle. Angle: 0, Speed: 0, Shots left: 5 / 5",
      "Battle. Angle: 1, Speed: 0, Shots left: 5 / 5",
      "Battle. Angle: 2, Speed: 0, Shots left: 5 / 5",
      "Battle. Angle: 2, Speed: 10, Shots left: 5 / 5",
      "Battle. Angle: 2, Speed: 20, Shots left: 5 / 5",
      "Battle. Angle: 2, Speed: 30, Shots left: 5 / 5",
      "Battle. Angle: 2, Speed: 40, Shots left: 5 / 5",
      "A shell is flying. Angle: 2, Speed: 40, Shots left: 5 / 5",
      "Battle. " + bursts[0] + " Angle: 2, Speed: 40, Shots left: 4 / 5",
      "Battle. " + bursts[0] + " Angle: 2, Speed: 30, Shots left: 4 / 5",
      "A shell is flying. Angle: 2, Speed: 30, Shots left: 4 / 5",
      "Battle. " + bursts[1] + " Angle: 2, Speed: 30, Shots left: 3 / 5",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(result.out.find('{'), std::string::npos) << "the state report went to --state only";
}

}  // namespace
}  // namespace bumba
