// SPDX-License-Identifier: MIT
#include "harness/script_driver.h"

#include <algorithm>
#include <utility>

#include "services/errors.h"

namespace bumba {
namespace {

constexpr int kStoppedByDriver = -1;  // RunGame's result when the driver stopped it
// A wait lets its first second pass a millisecond a poll, as a game polling in real time sees it;
// the rest of a long wait passes at once while the game only waits for a key.
constexpr std::uint64_t kPolledWaitUnits = 1000 * HeadlessPlatform::kUnitsPerMillisecond;

/// Takes the driver out of the poll hook however the run ends.
class PollHookScope {
 public:
  PollHookScope(HeadlessPlatform& platform, std::function<void(const Display&)> hook) : platform_(platform) {
    platform_.set_poll_hook(std::move(hook));
  }
  ~PollHookScope() { platform_.set_poll_hook({}); }
  PollHookScope(const PollHookScope&) = delete;
  PollHookScope& operator=(const PollHookScope&) = delete;

 private:
  HeadlessPlatform& platform_;
};

}  // namespace

ScriptDriver::ScriptDriver(HeadlessPlatform& platform, Script script, ShotWriter write_shot,
                           SettleLimits limits)
    : platform_(platform),
      write_shot_(std::move(write_shot)),
      limits_(limits),
      stepper_(std::move(script), platform.keys(), *this) {}

RunEnd ScriptDriver::Run(const Game& game, Services& services, GameState& state) {
  pauses_at_previous_poll_ = platform_.pauses();
  time_at_previous_poll_ = platform_.now();
  const PollHookScope scope(platform_, [this](const Display& display) { OnPoll(display); });
  try {
    const int status = game(services, state);
    if (!stopping_) {
      end_ = RunEnd::kGameEnded;
      game_exit_status_ = status;
    }
  } catch (const IllegalFunctionCall& error) {
    end_ = RunEnd::kIllegalFunctionCall;
    error_where_ = error.where();
  } catch (const StopRequested&) {
    if (!stopping_) throw;  // a game that lets the driver's stop through ends the same way
  }
  return end_;
}

void ScriptDriver::OnPoll(const Display& display) {
  if (stop_check_ && stop_check_()) Stop(RunEnd::kInterrupted);
  if (++polls_ > limits_.max_run_polls) Stop(RunEnd::kPollCapReached);
  if (poll_watch_) poll_watch_();
  polls_without_time_ = platform_.now() == time_at_previous_poll_ ? polls_without_time_ + 1 : 0;
  stepper_.AtPoll(display);
  if (stepper_.done() && stepper_.SettledAtEnd()) Stop(RunEnd::kScriptDone);
  pauses_at_previous_poll_ = platform_.pauses();
  time_at_previous_poll_ = platform_.now();
}

bool ScriptDriver::Settled(bool first) {
  // A key already waiting would be taken by this very poll: the game is not idle.
  if (platform_.settled() && platform_.keys().size() == 0) return true;
  if (first) {
    settle_wait_start_units_ = platform_.now();
    settle_wait_polls_ = 0;
    polls_without_time_ = 0;
  }
  ++settle_wait_polls_;
  CheckSettleLimits();
  return false;
}

bool ScriptDriver::IdlePollsPass() {
  // A game that only waits for a key does the same at every poll, and no time passes between
  // them: the rest of the polls change nothing and pass at once, as the rest of a wait does.
  return platform_.settled() && platform_.keys().size() == 0;
}

void ScriptDriver::Shot(const std::string& name, const Display& display) {
  if (write_shot_(name, display)) return;
  failed_shot_ = name;
  Stop(RunEnd::kShotFailed);
}

bool ScriptDriver::Waited(std::uint64_t wait_ms, bool first) {
  if (first) {
    wait_start_units_ = platform_.now();
    wait_end_units_ = wait_start_units_ + wait_ms * HeadlessPlatform::kUnitsPerMillisecond;
  } else if (platform_.pauses() == pauses_at_previous_poll_ && platform_.now() < wait_end_units_) {
    // A poll takes no game time: the millisecond passes between the previous poll and this one.
    // The game's own pauses let time pass by themselves. A game that only waits for a key does
    // the same at every poll, so past the first second the rest of the wait passes at once.
    const std::uint64_t left = wait_end_units_ - platform_.now();
    const bool idle = platform_.settled() && platform_.keys().size() == 0 &&
                      platform_.now() - wait_start_units_ >= kPolledWaitUnits;
    platform_.AdvanceTime(idle ? left : std::min(HeadlessPlatform::kUnitsPerMillisecond, left));
  }
  return platform_.now() >= wait_end_units_;
}

void ScriptDriver::CheckSettleLimits() {
  const bool too_long = platform_.now() - settle_wait_start_units_ > limits_.max_game_time_units;
  if (too_long || polls_without_time_ > limits_.max_polls_without_time ||
      settle_wait_polls_ > limits_.max_polls) {
    Stop(RunEnd::kDidNotSettle);
  }
}

void ScriptDriver::Stop(RunEnd end) {
  end_ = end;
  stopping_ = true;
  throw StopRequested(kStoppedByDriver);
}

}  // namespace bumba
