// SPDX-License-Identifier: MIT
#include "harness/script_driver.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "harness/headless_game.h"
#include "services/errors.h"

namespace bumba {
namespace {

constexpr std::uint64_t kMs = HeadlessPlatform::kUnitsPerMillisecond;

/// A key as the stand-in game took it: at which of its polls, at what game time, with what clock.
struct TakenKey {
  KeyCode key;
  std::uint64_t poll = 0;
  std::uint64_t time_units = 0;
  float clock_seconds = 0;
};

/// A stand-in for the game: after each key it redraws for `frames` more passes and pauses for
/// `pauses` more passes, then sits idle. 'q' ends it with status 7, 'x' is an illegal call, 'f' makes
/// it redraw forever and 't' pause forever; 's' makes it pause one count on every pass from then on.
class StandInGame {
 public:
  int frames = 0;
  int pauses = 0;
  std::vector<TakenKey> taken;
  int frames_drawn = 0;

  int operator()(Services& services, GameState& /*state*/) {
    services.display.EnterGraphicsScreen();
    int frames_left = 0;
    int pauses_left = 0;
    bool short_pauses = false;
    for (std::uint64_t poll = 1;; ++poll) {
      const KeyCode key = services.PollKey();
      if (!key.empty()) {
        taken.push_back({key, poll, platform->now(), services.ClockSeconds()});
        if (key == KeyCode::Char('q')) return 7;
        if (key == KeyCode::Char('x')) throw IllegalFunctionCall();
        frames_left = key == KeyCode::Char('f') ? INT_MAX : frames;
        pauses_left = key == KeyCode::Char('t') ? INT_MAX : pauses;
        short_pauses = short_pauses || key == KeyCode::Char('s');
      }
      if (frames_left > 0) {
        --frames_left;
        ++frames_drawn;
        services.display.PlotPoint(0, 0, static_cast<float>(frames_drawn % 255 + 1));
      }
      if (pauses_left > 0) {
        --pauses_left;
        services.Pause(3000);  // 10 ms
      }
      if (short_pauses) services.Pause(1);
    }
  }

  HeadlessPlatform* platform = nullptr;
};

/// One driven run of the stand-in game.
struct DrivenRun {
  std::unique_ptr<HeadlessGame> bundle = std::make_unique<HeadlessGame>();
  HeadlessPlatform& platform = bundle->platform;
  Services& services = bundle->services;
  GameState& state = bundle->state;
  StandInGame game;
  std::vector<std::string> shots;
  std::vector<int> frames_at_shot;
  bool shots_fail = false;

  RunEnd Play(const std::string& script, SettleLimits limits = {}) {
    game.platform = &platform;
    ScriptDriver driver(
        platform, ReadScript(script),
        [this](const std::string& name, const Display&) {
          shots.push_back(name);
          frames_at_shot.push_back(game.frames_drawn);
          return !shots_fail;
        },
        limits);
    const RunEnd end = driver.Run(std::ref(game), services, state);
    exit_status = driver.game_exit_status();
    failed_shot = driver.failed_shot();
    tokens_done = driver.tokens_done();
    return end;
  }

  /// Polls between the first two keys the game took.
  [[nodiscard]] std::uint64_t PollGap() const { return game.taken.at(1).poll - game.taken.at(0).poll; }

  int exit_status = 0;
  std::string failed_shot;
  std::size_t tokens_done = 0;
};

TEST(ScriptDriver, AKeyGoesInAtTheFourthQuietPollOnAnUnchangedScreen) {
  struct Case {
    int frames;
    int pauses;
    std::uint64_t gap;  // polls from one key to the next
  };
  // A poll that returned a key starts a new quiet stretch; so does a redraw or a pause.
  for (const Case c :
       {Case{0, 0, 4}, Case{1, 0, 4}, Case{5, 0, 8}, Case{0, 1, 4}, Case{0, 5, 8}, Case{3, 2, 6}}) {
    DrivenRun run;
    run.game.frames = c.frames;
    run.game.pauses = c.pauses;
    EXPECT_EQ(run.Play("char:97 char:98"), RunEnd::kScriptDone);
    ASSERT_EQ(run.game.taken.size(), 2U);
    EXPECT_EQ(run.game.taken[0].poll, 4U) << "the first key waits for three empty polls";
    EXPECT_EQ(run.PollGap(), c.gap) << "frames " << c.frames << " pauses " << c.pauses;
  }
}

TEST(ScriptDriver, KeysWithAPlusGoInAtOnceAndAreLostWhenTheQueueIsFull) {
  DrivenRun run;
  run.game.frames = 50;  // busy: the typed-ahead keys must not wait for it
  run.Play("char:97 +char:98 +char:99");
  ASSERT_EQ(run.game.taken.size(), 3U);
  EXPECT_EQ(run.game.taken[1].poll, run.game.taken[0].poll + 1);
  EXPECT_EQ(run.game.taken[2].poll, run.game.taken[0].poll + 2);

  DrivenRun full;
  std::string script = "char:97";
  for (int i = 0; i < 16; ++i) script += " +char:98";
  full.Play(script);
  EXPECT_EQ(full.game.taken.size(), KeyQueue::Capacity());
}

TEST(ScriptDriver, PollsLetABusyGamePollThatManyMoreTimesAndPassAtOnceWhenItOnlyWaits) {
  struct Case {
    int frames;  // passes the game redraws after a key
    std::uint64_t polls;
    std::uint64_t gap;  // polls from one key to the next
  };
  const Case cases[] = {
      {5000, 0, 1},
      {5000, 1, 2},
      {5000, 5, 6},
      {5000, 1000, 1001},
      // Settled at the fourth quiet poll: the polls left change nothing and pass there.
      {0, 1000, 4},
      {0, 1'000'000, 4},
      {0, 2, 3},
      // Busy for the 10 passes after the key's, then settled at the third quiet poll after them.
      {10, 1000, 13},
  };
  for (const Case& c : cases) {
    DrivenRun run;
    run.game.frames = c.frames;
    run.Play("char:97 polls:" + std::to_string(c.polls) + " +char:98");
    ASSERT_EQ(run.game.taken.size(), 2U);
    EXPECT_EQ(run.PollGap(), c.gap) << c.frames << " " << c.polls;
  }
}

TEST(ScriptDriver, ARunStopsAtItsCapOfPolls) {
  // Keys that each wait four polls to settle: ten of them take 40 polls.
  std::string script;
  for (int i = 0; i < 10; ++i) script += "char:97 ";
  for (const auto& [cap, end] :
       {std::pair{39U, RunEnd::kPollCapReached}, std::pair{60U, RunEnd::kScriptDone}}) {
    DrivenRun run;
    SettleLimits limits;
    limits.max_run_polls = cap;
    EXPECT_EQ(run.Play(script, limits), end) << cap;
  }
  DrivenRun busy;  // polls spent on a busy game count too
  busy.game.frames = 1'000'000;
  SettleLimits limits;
  limits.max_run_polls = 500;
  EXPECT_EQ(busy.Play("char:97 polls:1000 +char:98", limits), RunEnd::kPollCapReached);
  EXPECT_EQ(busy.game.taken.size(), 1U);
}

TEST(ScriptDriver, WaitLetsExactlyThatMuchGameTimePassWhetherOrNotTheGamePauses) {
  for (const int pauses : {0, 100}) {
    DrivenRun run;
    run.game.pauses = pauses;  // 10 ms each: the wait counts them instead of adding its own
    run.Play("char:97 wait:250 +char:98");
    ASSERT_EQ(run.game.taken.size(), 2U);
    EXPECT_EQ(run.game.taken[1].time_units - run.game.taken[0].time_units, 250 * kMs) << pauses;
  }
  for (const std::uint64_t ms : {0U, 1U, 7U}) {  // one poll for each millisecond of an idle game
    DrivenRun run;
    run.Play("char:97 wait:" + std::to_string(ms) + " +char:98");
    EXPECT_EQ(run.PollGap(), std::max<std::uint64_t>(ms, 1)) << ms;
  }
}

TEST(ScriptDriver, TheClockReadsWhatWasSetAndRunsOnWithGameTime) {
  DrivenRun run;
  // A clock set in the same poll as a key is what that key's screen reads, hence polls:1.
  run.Play("clock:01:02:03.45 char:97 wait:1000 +char:98 polls:1 clock:23:59:59.99 wait:20 +char:99");
  ASSERT_EQ(run.game.taken.size(), 3U);
  EXPECT_EQ(run.game.taken[0].clock_seconds, 3723.45F);
  EXPECT_EQ(run.game.taken[1].clock_seconds, 3724.45F);
  EXPECT_EQ(run.game.taken[2].clock_seconds, 0.01F);  // past midnight
}

TEST(ScriptDriver, ShotsWaitForTheGameToSettle) {
  DrivenRun run;
  run.game.frames = 20;
  run.Play("shot:start char:97 shot:after +char:98 shot:again");
  EXPECT_EQ(run.shots, (std::vector<std::string>{"start", "after", "again"}));
  EXPECT_EQ(run.frames_at_shot, (std::vector<int>{0, 20, 40}));

  DrivenRun failing;
  failing.shots_fail = true;
  EXPECT_EQ(failing.Play("shot:broken char:97"), RunEnd::kShotFailed);
  EXPECT_EQ(failing.failed_shot, "broken");
  EXPECT_TRUE(failing.game.taken.empty());
}

TEST(ScriptDriver, TheEndOfTheScriptLetsTheGameSettleOnceMore) {
  DrivenRun run;
  run.game.frames = 30;
  EXPECT_EQ(run.Play("char:97"), RunEnd::kScriptDone);
  EXPECT_EQ(run.game.frames_drawn, 30);
}

TEST(ScriptDriver, TheGameEndingOrFailingEndsTheRun) {
  DrivenRun ended;
  EXPECT_EQ(ended.Play("char:97 char:113 char:97 char:97"), RunEnd::kGameEnded);
  EXPECT_EQ(ended.exit_status, 7);
  EXPECT_EQ(ended.game.taken.size(), 2U);
  EXPECT_EQ(ended.tokens_done, 2U);

  DrivenRun failed;
  EXPECT_EQ(failed.Play("char:120 char:97"), RunEnd::kIllegalFunctionCall);
  EXPECT_EQ(failed.game.taken.size(), 1U);
}

TEST(ScriptDriver, AGameThatNeverSettlesStopsTheRun) {
  // Redrawing forever with no time passing: stopped by the count of polls.
  DrivenRun busy;
  SettleLimits few_polls;
  few_polls.max_polls_without_time = 1000;
  EXPECT_EQ(busy.Play("char:102 char:97", few_polls), RunEnd::kDidNotSettle);
  EXPECT_EQ(busy.game.taken.size(), 1U);

  // Pausing forever: stopped after ten minutes of game time from the start of the wait.
  DrivenRun pausing;
  EXPECT_EQ(pausing.Play("wait:5000 char:116 char:97"), RunEnd::kDidNotSettle);
  ASSERT_EQ(pausing.game.taken.size(), 1U);
  const std::uint64_t waited = pausing.platform.now() - pausing.game.taken[0].time_units;
  EXPECT_GT(waited, 600'000 * kMs);
  EXPECT_LE(waited, 600'020 * kMs);

  // Tiny pauses on every pass: stopped by the cap on polls of one wait.
  DrivenRun creeping;
  SettleLimits capped;
  capped.max_polls = 5000;
  EXPECT_EQ(creeping.Play("char:115 char:97", capped), RunEnd::kDidNotSettle);
}

}  // namespace
}  // namespace bumba
