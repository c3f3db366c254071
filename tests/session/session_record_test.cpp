// SPDX-License-Identifier: MIT
// Recording a game as a run script and playing the script back: through the headless driver and
// through the replay under recording every front-end plays, the game takes the same keys at the
// same polls (the driver lets the polls of a game that only waits for a key pass at once), reads
// the same clock and ends in the same picture with the same explosions.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "harness/script_driver.h"
#include "platform/headless/headless_platform.h"
#include "portmenu/port_menu.h"
#include "services/errors.h"
#include "services/services.h"
#include "session/script.h"
#include "session/script_recorder.h"
#include "session/session_stack.h"
#include "session/sessions.h"
#include "shell/game.h"
#include "shell/game_state.h"

namespace bumba {
namespace {

/// The script text after its first line (the comment with the version and the date).
std::string Body(const std::string& recording) { return recording.substr(recording.find('\n') + 1); }

/// Checks that a headless replay recorded what the original did, line by line: the same keys and
/// clock readings in the same order, each key after as many polls, or fewer where the game only
/// waited for a key (the driver lets those polls pass at once: they change nothing).
void ExpectSameRecording(const std::string& replayed, const std::string& original) {
  std::istringstream replay_lines(Body(replayed));
  std::istringstream original_lines(Body(original));
  const auto split = [](const std::string& line) {
    if (!line.starts_with("polls:")) return std::pair<std::uint64_t, std::string>{0, line};
    const std::size_t blank = line.find(' ');
    return std::pair<std::uint64_t, std::string>{std::stoull(line.substr(6, blank - 6)),
                                                 line.substr(blank + 1)};
  };
  std::string replay_line;
  std::string original_line;
  int line = 1;
  while (std::getline(original_lines, original_line)) {
    ASSERT_TRUE(std::getline(replay_lines, replay_line)) << "the replay ends before line " << line;
    const auto [replay_polls, replay_rest] = split(replay_line);
    const auto [original_polls, original_rest] = split(original_line);
    EXPECT_EQ(replay_rest, original_rest) << "line " << line;
    EXPECT_LE(replay_polls, original_polls) << "line " << line;
    ++line;
  }
  EXPECT_FALSE(std::getline(replay_lines, replay_line)) << "the replay goes on: " << replay_line;
}

/// A headless game whose every key and clock reading is recorded, played over `Platform` (the
/// headless platform itself, or a replay over it), assembled as every front-end assembles it.
struct RecordedGame {
  KeyQueue keys;
  ToneQueue tones;
  HeadlessPlatform platform{keys, tones};
  std::string recording;
  ScriptRecorder recorder{[this](std::string_view text) {
    recording += text;
    return true;
  }};
  std::unique_ptr<SessionStack> sessions;
  std::unique_ptr<Services> services;
  GameState state;
  std::unique_ptr<PortMenu> menu;
  std::vector<ExplosionRecord> explosions;
  PixelBuffer last_picture{};

  /// A game in `language` recorded over the headless platform, or over a replay of `replay` on it.
  /// F10 opens the port's menu; `remembered` are settings kept from an earlier game.
  explicit RecordedGame(const std::string* replay = nullptr, Language language = Language::kRussian,
                        std::optional<GameSettings> remembered = std::nullopt) {
    state.language = language;
    state.remembered = remembered;
    std::optional<Script> script;
    if (replay != nullptr) script = ReadScript(*replay);
    sessions = std::make_unique<SessionStack>(platform, keys, std::move(script),
                                              ReplayClock{[] { return 0; }, {}}, &recorder);
    services = std::make_unique<Services>(sessions->top(), keys, tones);
    services->on_explosion = [this](const ExplosionRecord& blast) { explosions.push_back(blast); };
    menu = std::make_unique<PortMenu>(*services, state, PortChoices{});
    menu->Install();
    recorder.WriteHeader("test", "today", state.language, state.remembered);
  }

  /// Plays `script` through the headless driver.
  RunEnd PlayScript(const std::string& script) {
    ScriptDriver driver(platform, ReadScript(script),
                        [](const std::string&, const Display&) { return true; });
    const RunEnd end = driver.Run(RunGame, *services, state);
    services->display.ShownIndices(last_picture);
    return end;
  }

  /// Lets the replaying platform play its script, then stops the game once it has settled.
  void PlayReplay() {
    platform.set_poll_hook([&](const Display&) {
      if (!sessions->replaying() && platform.settled() && keys.size() == 0) throw StopRequested(0);
    });
    RunGame(*services, state);
    platform.set_poll_hook({});
    services->display.ShownIndices(last_picture);
  }
};

// Keys typed ahead in the menu (taken at consecutive polls), a battle at a set clock, keys and F1
// during flights, five shells and the out-of-shells box, and the credits.
constexpr const char* kSession =
    "clock:07:08:09.10 down +down +up wait:40 up up +enter wait:250 esc wait:100 "
    "clock:21:43:05.67 enter wait:500 up up up up up up up up up up +up +up +up right right right right "
    "enter polls:40 +up polls:3 +right polls:0 +left wait:2500 "
    "up up up up up enter polls:30 +f1 wait:300 esc "
    "enter wait:3000 left left left left left enter wait:3000 right enter polls:11 +esc "
    "enter enter wait:3000 down down down enter wait:3000 enter wait:300 esc";

TEST(SessionRecording, ReplaysHeadlessToTheSameKeysPollsClockPictureAndExplosions) {
  const auto original = std::make_unique<RecordedGame>();
  EXPECT_EQ(original->PlayScript(kSession), RunEnd::kScriptDone);
  ASSERT_GE(original->explosions.size(), 4U);  // the battle really was fought
  EXPECT_NE(original->recording.find("clock:21:43:05.67"), std::string::npos) << original->recording;

  const auto replay = std::make_unique<RecordedGame>();
  EXPECT_EQ(replay->PlayScript(original->recording), RunEnd::kScriptDone);
  // The replay's own recording is the original's: every key where it was, the same readings.
  ExpectSameRecording(replay->recording, original->recording);
  EXPECT_EQ(replay->last_picture, original->last_picture);
  ASSERT_EQ(replay->explosions.size(), original->explosions.size());
  for (std::size_t i = 0; i < original->explosions.size(); ++i) {
    EXPECT_EQ(replay->explosions[i].x, original->explosions[i].x) << i;
    EXPECT_EQ(replay->explosions[i].y, original->explosions[i].y) << i;
    EXPECT_EQ(replay->explosions[i].radius, original->explosions[i].radius) << i;
  }
}

TEST(SessionRecording, SaysItsLanguageSoThatTheReplayShowsTheSameTexts) {
  const auto original = std::make_unique<RecordedGame>(nullptr, Language::kEnglish);
  original->PlayScript("down enter wait:100 esc down down down enter wait:100");  // settings, notes
  EXPECT_EQ(Body(original->recording).rfind("lang:en\n", 0), 0U) << original->recording;

  // A front-end starts the replay in the language the recording names.
  const auto language = ScriptLanguage(ReadScript(original->recording));
  ASSERT_EQ(language, Language::kEnglish);
  const auto replay = std::make_unique<RecordedGame>(nullptr, *language);
  replay->PlayScript(original->recording);
  ExpectSameRecording(replay->recording, original->recording);
  EXPECT_EQ(replay->last_picture, original->last_picture);
  const auto russian = std::make_unique<RecordedGame>();
  russian->PlayScript(original->recording);
  EXPECT_NE(russian->last_picture, original->last_picture);  // the language is what differs
}

TEST(SessionRecording, RememberedSettingsAndTheMenuReplayToTheSameBattle) {
  // Kept settings (tank 3, shell 4, fence 2, silent) and the language switched in the menu during
  // the battle: the recording says the settings after its language, and replays to the same end.
  const GameSettings kept{3, 4, 2, 2};
  const auto original = std::make_unique<RecordedGame>(nullptr, Language::kRussian, kept);
  original->PlayScript(
      "clock:10:20:30.40 enter wait:300 up up up up up right right right f10 enter esc enter wait:3000 "
      "f10 down down enter esc left enter wait:3000");
  ASSERT_EQ(original->explosions.size(), 2U);
  EXPECT_EQ(Body(original->recording).rfind("lang:ru\nsettings:3,4,2,2\n", 0), 0U) << original->recording;
  const Script script = ReadScript(original->recording);
  ASSERT_TRUE(ScriptSettings(script).has_value());
  const auto replay = std::make_unique<RecordedGame>(nullptr, Language::kRussian, ScriptSettings(script));
  replay->PlayScript(original->recording);
  EXPECT_EQ(replay->last_picture, original->last_picture);
  ASSERT_EQ(replay->explosions.size(), original->explosions.size());
  EXPECT_EQ(replay->state.language, Language::kEnglish);
  EXPECT_EQ(replay->state.settings.PlayerModel, 3);
  // Without them the same keys are another battle: the first of each setting.
  const auto plain = std::make_unique<RecordedGame>();
  plain->PlayScript(original->recording);
  EXPECT_NE(plain->last_picture, original->last_picture);
  // A recording without the line starts as it always has.
  const auto unkept = std::make_unique<RecordedGame>();
  unkept->PlayScript("wait:100");
  EXPECT_EQ(Body(unkept->recording).find("settings:"), std::string::npos) << unkept->recording;
}

TEST(SessionRecording, TheFrontEndsReplayUnderRecordingPlaysItAsTheDriverDoes) {
  const auto original = std::make_unique<RecordedGame>();
  original->PlayScript(kSession);

  const auto replay = std::make_unique<RecordedGame>(&original->recording);
  replay->PlayReplay();
  EXPECT_FALSE(replay->sessions->replaying());
  EXPECT_EQ(Body(replay->recording), Body(original->recording));
  EXPECT_EQ(replay->last_picture, original->last_picture);
  EXPECT_EQ(replay->explosions.size(), original->explosions.size());
}

TEST(SessionRecording, ReplayingStopsWhereAskedAndHandsBackTheClock) {
  const std::string script = "clock:01:02:03.04 polls:5 +char:97";
  KeyQueue keys;
  ToneQueue tones;
  HeadlessPlatform headless(keys, tones);
  headless.SetTimeOfDay({9, 0, 0, 0});
  ReplaySession replay(headless, keys, ReadScript(script), [] { return 0; });
  const auto display = std::make_unique<Display>();
  replay.BeforePoll(*display);
  EXPECT_EQ(HundredthsSinceMidnight(replay.LocalTime()), HundredthsSinceMidnight({1, 2, 3, 4}));
  replay.Pause(3000 * 250, *display);  // 2.5 s of pauses: the script's clock runs on with them
  EXPECT_EQ(HundredthsSinceMidnight(replay.LocalTime()), HundredthsSinceMidnight({1, 2, 5, 54}));
  replay.Stop();
  replay.BeforePoll(*display);
  EXPECT_EQ(keys.size(), 0U);  // the key after the stop never comes
  EXPECT_EQ(HundredthsSinceMidnight(replay.LocalTime()), HundredthsSinceMidnight({9, 0, 2, 50}));
}

TEST(SessionRecording, TimeMarksKeepAWindowReplayToTheRecordingsPaceAndPolls) {
  // Recorded with a clock: each key's line says when the game took it.
  std::int64_t clock_ms = 1000;
  std::string text;
  ScriptRecorder recorder([&text](std::string_view piece) { return text += piece, true; },
                          [&] { return clock_ms; });
  for (int poll = 1; poll <= 7; ++poll) {
    clock_ms += 250;
    recorder.AtPoll(poll == 4   ? std::optional<KeyCode>(KeyCode::Char(97))
                    : poll == 7 ? std::optional<KeyCode>(KeyCode::Char(98))
                                : std::nullopt);
  }
  EXPECT_EQ(text, "polls:2 +char:97  # at 1.000 s\npolls:2 +char:98  # at 1.750 s\n");

  // Replayed: the polls are the script's, and the poll at which a key goes in first waits for it.
  KeyQueue keys;
  ToneQueue tones;
  HeadlessPlatform headless(keys, tones);
  std::int64_t now_ms = 5000;
  std::vector<std::int64_t> waits;
  ReplaySession replay(
      headless, keys, ReadScript(text), [&] { return now_ms; },
      [&](std::int64_t until_ms) {
        waits.push_back(until_ms);
        now_ms = until_ms;
      });
  const auto display = std::make_unique<Display>();
  std::vector<int> taken_at;
  for (int poll = 1; poll <= 8; ++poll) {
    now_ms += 10;
    replay.BeforePoll(*display);
    if (keys.Pop()) taken_at.push_back(poll);
  }
  EXPECT_EQ(taken_at, (std::vector<int>{4, 7}));
  EXPECT_EQ(waits, (std::vector<std::int64_t>{6000, 6750}));
}

TEST(ScriptRecorder, PutsEachKeyAndReadingWhereAReplayActsOnIt) {
  struct Case {
    const char* what;
    std::vector<int> events;  // > 0: a poll taking that key code; 0: a poll without a key; -1: a reading
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"first poll, and the next through the queue", {97, 98}, "+char:97\n+char:98\n"},
      {"polls:N moves on N + 1 polls", {0, 0, 0, 0, 97, 0, 98}, "polls:3 +char:97\npolls:1 +char:98\n"},
      {"a third key in a row after a pair",
       {0, 0, 0, 0, 97, 98, 99},
       "polls:3 +char:97\n+char:98\npolls:1 +char:99\n"},
      {"a reading after the key's poll", {0, 0, 13, -1}, "polls:1 +enter\nclock:01:02:03.04\n"},
      {"a reading later on moves there", {97, 0, 0, 0, -1}, "+char:97\npolls:2 clock:01:02:03.04\n"},
      {"a key one poll past a reading",
       {97, 0, 0, 0, -1, 98},
       "+char:97\npolls:2 clock:01:02:03.04\npolls:1 +char:98  # taken at poll 5 in the game, one later "
       "here\n"},
  };
  for (const Case& c : cases) {
    std::string text;
    ScriptRecorder recorder([&text](std::string_view piece) {
      text += piece;
      return true;
    });
    for (const int event : c.events) {
      if (event < 0) {
        recorder.ClockRead({1, 2, 3, 4});
      } else {
        recorder.AtPoll(event == 0 ? std::optional<KeyCode>{}
                                   : KeyCode::Char(static_cast<std::uint8_t>(event)));
      }
    }
    EXPECT_EQ(text, c.expected) << c.what;
  }
}

TEST(ScriptRecorder, AFailingSinkStopsTheRecordingAndSaysSo) {
  int writes = 0;
  ScriptRecorder recorder([&writes](std::string_view) { return ++writes < 2; });
  recorder.WriteHeader("1.0", "today", Language::kRussian);
  EXPECT_FALSE(recorder.failed());
  recorder.AtPoll(keys::kEnter);
  recorder.AtPoll(keys::kEsc);
  EXPECT_TRUE(recorder.failed());
  EXPECT_EQ(writes, 2);  // nothing more is tried after the failure
}

}  // namespace
}  // namespace bumba
