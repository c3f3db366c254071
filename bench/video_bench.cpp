// SPDX-License-Identifier: MIT
// The headless tool's --video of a recorded five-shot battle, run as a player runs it: how many
// times faster than the battle plays the tool writes its video, and how large the file is.
#include <benchmark/benchmark.h>

#ifdef BUMBA_WITH_VIDEO
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "harness/headless_game.h"
#include "harness/script_driver.h"
#include "session/script.h"
#include "shell/game.h"

namespace bumba {
namespace {

constexpr const char* kBattle = BUMBA_SOURCE_DIR "/tests/regression/battles/five_shells.script";

/// How long the battle lasts when played, in seconds of game time.
double GameSeconds() {
  std::ifstream file(kBattle);
  std::stringstream text;
  text << file.rdbuf();
  const auto game = std::make_unique<HeadlessGame>();
  ScriptDriver driver(game->platform, ReadScript(text.str()),
                      [](const std::string&, const Display&) { return true; });
  driver.Run(RunGame, game->services, game->state);
  return static_cast<double>(game->platform.now()) /
         static_cast<double>(HeadlessPlatform::kUnitsPerMillisecond * 1000);
}

void BM_VideoOfAFiveShotBattle(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();  // its shot goes there too
  const std::filesystem::path out = folder / "bumba-bench-video.webm";
  const std::string command = std::string(BUMBA_HEADLESS_TOOL) + " run --state /dev/null --shots '" +
                              folder.string() + "' --video-scale " + std::to_string(state.range(0)) +
                              " --video '" + out.string() + "' @" + kBattle;
  const double game_seconds = GameSeconds();
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("the tool did not write the video");
      return;
    }
  }
  // Seconds of battle made into video per second: how much faster than real time.
  state.counters["times_real_time"] =
      benchmark::Counter(game_seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["game_time_s"] = game_seconds;
  state.counters["file_kb"] = static_cast<double>(std::filesystem::file_size(out)) / 1024.0;
  std::filesystem::remove(out);
  std::filesystem::remove(folder / "final.png");
}
BENCHMARK(BM_VideoOfAFiveShotBattle)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace bumba
#endif  // BUMBA_WITH_VIDEO
