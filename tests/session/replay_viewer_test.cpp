// SPDX-License-Identifier: MIT
// The replay viewer: a battle recorded in the window, five shots, seeked to each shot and to the
// end, forward and back, standing still and playing, at every speed; each picture where a seek
// lands is the one the straight headless replay shows at that poll.
#include "session/replay_viewer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "services/errors.h"
#include "services/services.h"
#include "session/script.h"
#include "session/sessions.h"
#include "shell/game.h"

namespace bumba {
namespace {

Script BattleRecording() {
  std::ifstream file(BUMBA_SOURCE_DIR "/tests/web/window_battle.script");
  std::stringstream text;
  text << file.rdbuf();
  return ReadScript(text.str());
}

/// The pictures a straight headless replay shows at the given polls (at the start of each poll),
/// and the one it settles at after the script.
struct StraightReplay {
  std::map<std::uint64_t, PixelBuffer> at_poll;
  PixelBuffer settled{};
  std::uint64_t settled_poll = 0;

  StraightReplay(const Script& script, const std::vector<std::uint64_t>& polls) {
    KeyQueue keys;
    ToneQueue tones;
    HeadlessPlatform platform(keys, tones);
    ReplaySession replaying(platform, keys, script, [] { return 0; });
    Services services(replaying, keys, tones);
    GameState state;
    std::uint64_t poll = 0;
    platform.set_poll_hook([&](const Display& display) {
      ++poll;
      for (const std::uint64_t wanted : polls) {
        if (wanted == poll) display.ShownIndices(at_poll[poll]);
      }
      if (!replaying.active() && platform.settled()) {
        display.ShownIndices(settled);
        settled_poll = poll;
        throw StopRequested(0);
      }
    });
    RunGame(services, state);
  }
};

/// A front-end in memory: its clock moves only when the viewer waits; it keeps every picture shown
/// where a seek landed, and hands the viewer the next of a list of commands whenever it stands
/// still (or, playing, a few polls after each landing).
class TestHost final : public ViewerHost {
 public:
  std::int64_t ViewerNowMs() override { return now_ms; }
  void ViewerWaitUntilMs(std::int64_t until_ms) override { now_ms = std::max(now_ms, until_ms); }
  void ViewerShow(const Display& display, const ViewerLanding& landing) override {
    EXPECT_EQ(landing.poll, viewer->poll());
    landings.push_back({landing.poll, landing.from_poll, landing.from_ms, {}});
    display.ShownIndices(landings.back().picture);
  }
  void ViewerStandStill(const Display& /*display*/) override {
    ++stand_stills;
    if (!stand_still_command) FAIL() << "stood still with nothing to do";
    stand_still_command();
  }
  void ViewerHoldSound(bool hold) override { sound_held = hold; }

  struct Landing {
    std::uint64_t poll = 0;
    std::uint64_t from_poll = 0;  // where the viewer stood when the seek was asked for
    std::uint64_t from_ms = 0;
    PixelBuffer picture{};
  };
  ReplayViewer* viewer = nullptr;
  std::int64_t now_ms = 1000;
  std::vector<Landing> landings;
  std::function<void()> stand_still_command;
  int stand_stills = 0;
  bool sound_held = false;
};

/// A viewer over the headless platform, playing the battle by `commands`.
struct ViewedBattle {
  KeyQueue keys;
  ToneQueue tones;
  HeadlessPlatform platform{keys, tones};
  TestHost host;
  ReplayViewer viewer;
  std::vector<PlayedTone> played;

  explicit ViewedBattle(const Script& script) : viewer(platform, host, keys, tones, script, GameState{}) {
    host.viewer = &viewer;
    platform.set_tone_listener([this](const PlayedTone& tone) { played.push_back(tone); });
  }

  /// Plays until `done` says so at a poll, or the game ends; the number of games started.
  int Play(const std::function<bool()>& done) {
    int games = 0;
    platform.set_poll_hook([&](const Display&) {
      if (done()) throw StopRequested(0);
    });
    viewer.Run([&](Platform& replay) {
      ++games;
      Services services(replay, keys, tones);
      GameState state;
      return RunGame(services, state);
    });
    return games;
  }
};

class ReplayViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script_ = BattleRecording();
    timeline_ = std::make_unique<ReplayTimeline>(ReplayTimeline::Of(script_, GameState{}));
    std::vector<std::uint64_t> polls = timeline_->shot_polls();
    polls.push_back(timeline_->end_poll());
    straight_ = std::make_unique<StraightReplay>(script_, polls);
  }

  Script script_;
  std::unique_ptr<ReplayTimeline> timeline_;
  std::unique_ptr<StraightReplay> straight_;
};

TEST_F(ReplayViewerTest, TimelineHoldsTheFiveShotsInOrderAndTheEnd) {
  // Five shells, and one more fired: the flight left for the help page ended without a blast.
  const std::vector<std::uint64_t>& shots = timeline_->shot_polls();
  ASSERT_EQ(shots.size(), 6U);
  for (std::size_t i = 1; i < shots.size(); ++i) EXPECT_LT(shots[i - 1], shots[i]);
  EXPECT_LT(shots.back(), timeline_->end_poll());
  // The end is where the straight replay settles after its last token.
  EXPECT_EQ(timeline_->end_poll(), straight_->settled_poll);
  // The recording's time marks: its last key came at 23.203 s.
  EXPECT_GE(timeline_->length_ms(), 23203U);
  EXPECT_LT(timeline_->length_ms(), 30000U);
  // Each shot's moment maps back to a poll at or before it, with the same moment.
  for (const std::uint64_t shot : shots) {
    const std::uint64_t ms = timeline_->MsAtPoll(shot);
    EXPECT_LE(timeline_->PollAtMs(ms), shot);
    EXPECT_EQ(timeline_->MsAtPoll(timeline_->PollAtMs(ms)), ms);
  }
  EXPECT_EQ(timeline_->PollAtMs(0), 1U);

  EXPECT_EQ(timeline_->PollAtMs(timeline_->length_ms() + 1), timeline_->end_poll());
}

// Seeks: each shot forward (Page Down), then back down the shots (Page Up), then the end, at
// each speed, standing still and playing. Each landing is at the poll asked for, with its picture.
TEST_F(ReplayViewerTest, EverySeekLandsOnTheStraightReplaysPicture) {
  const std::vector<std::uint64_t>& shots = timeline_->shot_polls();
  const std::size_t count = shots.size();
  std::vector<ViewerCommand> plan(count, ViewerCommand::kNextShot);
  std::vector<std::uint64_t> expected(shots.begin(), shots.end());
  for (std::size_t i = count - 1; i-- > 0;) {
    plan.push_back(ViewerCommand::kPreviousShot);
    expected.push_back(shots[i]);
  }
  plan.push_back(ViewerCommand::kRestart);
  expected.push_back(1);
  plan.push_back(ViewerCommand::kNextShot);
  expected.push_back(shots[0]);
  for (std::size_t i = 0; i < count; ++i) {  // the last one past the last shot: the end
    plan.push_back(ViewerCommand::kNextShot);
    expected.push_back(i + 1 < count ? shots[i + 1] : timeline_->end_poll());
  }
  for (std::size_t speed = 0; speed < kViewerSpeeds.size(); ++speed) {
    for (const bool paused : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << "speed " << kViewerSpeeds[speed].num << "/" << kViewerSpeeds[speed].den
                   << (paused ? ", standing still" : ", playing"));
      ViewedBattle battle(script_);
      std::size_t next = 0;
      std::vector<std::uint64_t> asked_at;  // the poll the viewer stood at when each seek was asked for
      const auto give_next = [&] {
        if (next == plan.size()) return;
        asked_at.push_back(battle.viewer.poll());
        battle.viewer.Command(plan[next++]);
      };
      bool set_up = false;
      std::uint64_t landed_at = 0;
      battle.host.stand_still_command = [&] {
        if (next == plan.size()) {
          battle.viewer.Stop();
          return;
        }
        give_next();
      };
      const int games = battle.Play([&] {
        if (!set_up) {  // at the first poll
          set_up = true;
          for (std::size_t s = 2; s < speed; ++s) battle.viewer.Command(ViewerCommand::kFaster);
          for (std::size_t s = speed; s < 2; ++s) battle.viewer.Command(ViewerCommand::kSlower);
          if (paused) battle.viewer.Command(ViewerCommand::kPlayPause);
          return false;
        }
        if (!battle.viewer.active()) return true;
        if (!paused) {
          // Playing: the next seek two polls after the last landing (or the start).
          if (battle.host.landings.size() != landed_at) {
            landed_at = battle.host.landings.size();
            return false;
          }
          if (next < plan.size() && (landed_at == next)) give_next();
          if (next == plan.size() && landed_at == plan.size()) battle.viewer.Stop();
        }
        return false;
      });
      ASSERT_EQ(battle.host.landings.size(), expected.size());
      for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "seek " << i);
        const TestHost::Landing& landing = battle.host.landings[i];
        EXPECT_EQ(landing.poll, expected[i]);
        // Reckoned from where it stood (playing, two polls on from the last landing).
        EXPECT_EQ(landing.from_poll, asked_at[i]);
        EXPECT_EQ(landing.from_ms, timeline_->MsAtPoll(asked_at[i]));
        if (landing.poll == timeline_->end_poll()) {
          EXPECT_TRUE(landing.picture == straight_->settled) << "not the last picture";
        } else if (landing.poll != 1) {
          EXPECT_TRUE(landing.picture == straight_->at_poll.at(landing.poll)) << "not the straight picture";
        }
      }
      EXPECT_EQ(games, static_cast<int>(count) + 1)
          << "each seek back (to a shot, to the start) runs the game afresh";
      if (paused) {
        EXPECT_GT(battle.host.stand_stills, 0);
      }
    }
  }
}

// Five seconds at a time, from the first poll: each step goes on from where the last one lands,
// and neither goes past the recording.
TEST_F(ReplayViewerTest, StepsOfFiveSecondsStayWithinTheRecording) {
  using enum ViewerCommand;
  const std::vector<std::vector<ViewerCommand>> cases = {
      {kForward}, {kForward, kForward, kBack}, {kBack}, std::vector<ViewerCommand>(10, kForward)};
  std::vector<std::uint64_t> targets;
  for (const std::vector<ViewerCommand>& commands : cases) {
    std::uint64_t poll = 1;
    for (const ViewerCommand command : commands) {
      const std::uint64_t ms = timeline_->MsAtPoll(poll);
      poll = timeline_->PollAtMs(command == kForward ? ms + kViewerStepMs : ms - std::min(ms, kViewerStepMs));
    }
    targets.push_back(poll);
  }
  const StraightReplay straight(script_, targets);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::vector<ViewerCommand>& commands = cases[i];
    const std::uint64_t poll = targets[i];
    ViewedBattle battle(script_);
    bool asked = false;
    battle.host.stand_still_command = [&] {
      if (!asked) {
        asked = true;
        for (const ViewerCommand command : commands) battle.viewer.Command(command);
      } else {
        battle.viewer.Stop();
      }
    };
    bool set_up = false;
    battle.Play([&] {
      if (!set_up) battle.viewer.Command(kPlayPause);
      set_up = true;
      return !battle.viewer.active();
    });
    ASSERT_EQ(battle.host.landings.size(), 1U);
    EXPECT_EQ(battle.host.landings[0].poll, poll);
    const PixelBuffer& expected =
        poll == straight.settled_poll ? straight.settled : straight.at_poll.at(poll);
    EXPECT_TRUE(battle.host.landings[0].picture == expected) << "case " << i;
  }
  EXPECT_EQ(timeline_->PollAtMs(timeline_->MsAtPoll(1) + 10 * kViewerStepMs), timeline_->end_poll());
}

// At 1x the tones play as in a straight replay; away from it, and while a seek runs, none reach
// the tone timer, and the game still ends.
TEST_F(ReplayViewerTest, TonesAreSilentAwayFromTheOwnSpeed) {
  for (const std::size_t speed : {std::size_t{1}, std::size_t{2}, std::size_t{4}}) {
    ViewedBattle battle(script_);
    bool set_up = false;
    battle.Play([&] {
      if (!set_up) {
        for (std::size_t s = 2; s < speed; ++s) battle.viewer.Command(ViewerCommand::kFaster);
        for (std::size_t s = speed; s < 2; ++s) battle.viewer.Command(ViewerCommand::kSlower);
      }
      set_up = true;
      return battle.viewer.poll() >= timeline_->shot_polls()[1];
    });
    if (speed == 2) {
      EXPECT_FALSE(battle.played.empty());
    } else {
      EXPECT_TRUE(battle.played.empty()) << "speed index " << speed;
    }
  }
}

}  // namespace
}  // namespace bumba
