// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "services/services.h"
#include "session/script.h"
#include "session/script_stepper.h"
#include "shell/game_state.h"

namespace bumba {

/// How a scripted run ended.
enum class RunEnd : std::uint8_t {
  kScriptDone,           // the script was used up and the game settled once more
  kGameEnded,            // the game ended by itself (its exit status is RunGame's result)
  kDidNotSettle,         // the game did not settle in time
  kIllegalFunctionCall,  // the game stopped with "Illegal function call"
  kShotFailed,           // a screenshot could not be written
  kInterrupted,          // the stop check asked the run to stop (a signal)
  kPollCapReached,       // the run polled as often as SettleLimits::max_run_polls lets it
};

/// The polls one run may take unless asked for more: about half a minute of the headless game's
/// busiest polling, far more than any game played by hand needs (an idle poll costs nothing).
inline constexpr std::uint64_t kDefaultMaxRunPolls = 20'000'000;

/// Bounds that keep a run from hanging on a game that never settles.
struct SettleLimits {
  std::uint64_t max_game_time_units = 10ULL * 60ULL * 1000ULL * HeadlessPlatform::kUnitsPerMillisecond;
  std::uint64_t max_polls_without_time = 1'000'000;   // polls that let no game time pass
  std::uint64_t max_polls = 50'000'000;               // polls of one settle wait, whatever the time
  std::uint64_t max_run_polls = kDefaultMaxRunPolls;  // polls of the whole run
};

/// Plays a game over a HeadlessPlatform by a script. It works inside the platform's poll hook: at
/// each PollKey it decides whether the game has settled, puts the next key in, lets polls and game
/// time pass, sets the clock and takes screenshots, and stops the game when the script is done.
class ScriptDriver : private StepRules {
 public:
  /// Saves the screen under a shot's name; returns false when it could not.
  using ShotWriter = std::function<bool(const std::string& name, const Display& display)>;
  /// The game to drive: RunGame, or a stand-in in tests.
  using Game = std::function<int(Services&, GameState&)>;

  /// A driver of `script` over `platform`; shots go to `write_shot`.
  ScriptDriver(HeadlessPlatform& platform, Script script, ShotWriter write_shot, SettleLimits limits = {});

  /// Asked at every poll: true stops the run there (RunEnd::kInterrupted).
  void set_stop_check(std::function<bool()> check) { stop_check_ = std::move(check); }
  /// Called at every poll, before the script acts on it: the game as the player sees it then.
  void set_poll_watch(std::function<void()> watch) { poll_watch_ = std::move(watch); }

  /// Runs `game` under the script until it ends or the driver stops it; IllegalFunctionCall is caught.
  RunEnd Run(const Game& game, Services& services, GameState& state);

  /// The game's own exit status when it ended by itself.
  [[nodiscard]] int game_exit_status() const { return game_exit_status_; }
  /// Where the game's "Illegal function call" happened, when known (after kIllegalFunctionCall).
  [[nodiscard]] const std::string& error_where() const { return error_where_; }
  /// The shot that could not be written (after kShotFailed).
  [[nodiscard]] const std::string& failed_shot() const { return failed_shot_; }
  /// Number of script tokens acted on so far.
  [[nodiscard]] std::size_t tokens_done() const { return stepper_.tokens_done(); }
  /// Number of polls the game made so far.
  [[nodiscard]] std::uint64_t polls() const { return polls_; }

 private:
  void OnPoll(const Display& display);
  // The driver's rules for the stepper: settled as the headless platform judges it, within the
  // limits; the game's own time for waits, set for `clock:`; shots written.
  bool Settled(bool first) override;
  bool Waited(std::uint64_t wait_ms, bool first) override;
  bool IdlePollsPass() override;
  void AwaitMark(std::uint64_t /*at_ms*/) override {}  // the game's own time keeps no marks
  void SetClock(const TimeOfDay& time) override { platform_.SetTimeOfDay(time); }
  void Shot(const std::string& name, const Display& display) override;
  void CheckSettleLimits();
  [[noreturn]] void Stop(RunEnd end);

  HeadlessPlatform& platform_;
  ShotWriter write_shot_;
  SettleLimits limits_;
  std::function<bool()> stop_check_;
  ScriptStepper stepper_;
  std::function<void()> poll_watch_;
  RunEnd end_ = RunEnd::kScriptDone;
  bool stopping_ = false;
  int game_exit_status_ = 0;
  std::string failed_shot_;
  std::string error_where_;
  // The poll in progress and the one before it.
  std::uint64_t pauses_at_previous_poll_ = 0;
  std::uint64_t time_at_previous_poll_ = 0;
  // The current token's progress.
  std::uint64_t wait_start_units_ = 0;
  std::uint64_t wait_end_units_ = 0;
  std::uint64_t settle_wait_start_units_ = 0;
  std::uint64_t settle_wait_polls_ = 0;
  std::uint64_t polls_without_time_ = 0;
  std::uint64_t polls_ = 0;
};

}  // namespace bumba
