// SPDX-License-Identifier: MIT
// A whole battle played headless, and the game's main menu on a platform that never waits: the
// first shows what a battle costs without its pauses, the second what polling without waiting
// costs, the comparison for the windowed game's idle share.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "harness/headless_game.h"
#include "harness/script_driver.h"
#include "services/errors.h"
#include "services/services.h"
#include "session/script.h"
#include "shell/game.h"
#include "shell/game_state.h"

namespace bumba {
namespace {

constexpr int kShots = 5;
constexpr std::int64_t kIdlePolls = 100000;

std::string Repeated(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key + " ";
  return keys;
}

/// "Начать", then five shots at 45 degrees and 300, 400, 500, 600, and 30 degrees at 600: flights
/// across the field that end on the ground, at the far fence and past it.
Script FiveShotBattle() {
  std::string script = "clock:12:00:00.50 enter " + Repeated("up", 45) + Repeated("right", 30) + "enter ";
  for (int shot = 2; shot < kShots; ++shot) script += Repeated("right", 10) + "enter ";
  script += Repeated("down", 15) + "enter";
  return ReadScript(script);
}

void BM_WholeBattleFiveShots(benchmark::State& state) {
  const Script script = FiveShotBattle();
  double game_seconds = 0;
  for (auto _ : state) {
    const auto game = std::make_unique<HeadlessGame>();
    ScriptDriver driver(game->platform, script, [](const std::string&, const Display&) { return true; });
    if (driver.Run(RunGame, game->services, game->state) != RunEnd::kScriptDone ||
        game->state.battle.Shots != 0) {
      state.SkipWithError("the battle did not end with its five shots fired");
      return;
    }
    game_seconds = static_cast<double>(game->platform.now()) /
                   static_cast<double>(HeadlessPlatform::kUnitsPerMillisecond * 1000);
  }
  state.counters["shots_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kShots), benchmark::Counter::kIsRate);
  state.counters["battles_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["game_time_s"] = game_seconds;  // how long the same battle lasts when played
}
BENCHMARK(BM_WholeBattleFiveShots)->Unit(benchmark::kMillisecond);

/// The main menu polled over and over by a platform that never waits for a key.
void BM_MenuPollingWithoutWaiting(benchmark::State& state) {
  for (auto _ : state) {
    const auto game = std::make_unique<HeadlessGame>();
    std::int64_t polls = 0;
    game->platform.set_poll_hook([&](const Display&) {
      if (++polls == kIdlePolls) throw StopRequested(0);
    });
    RunGame(game->services, game->state);
  }
  state.counters["polls_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kIdlePolls), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MenuPollingWithoutWaiting)->Unit(benchmark::kMillisecond);

/// The longest script there may be, 16 MiB of one key a line, read into its compact form: the
/// time it takes and the bytes it keeps for its tokens (about two thirds of its text).
void BM_ReadLongestScript(benchmark::State& state) {
  std::string text;
  text.reserve(kMaxScriptBytes);
  while (text.size() + 3 <= kMaxScriptBytes) text += "up\n";
  std::size_t tokens = 0;
  std::size_t held = 0;
  for (auto _ : state) {
    const Script script = ReadScript(text);
    tokens = script.size();
    held = script.packed_bytes();
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["tokens"] = static_cast<double>(tokens);
  state.counters["bytes_a_token"] = static_cast<double>(held) / static_cast<double>(tokens);
}
BENCHMARK(BM_ReadLongestScript)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bumba
