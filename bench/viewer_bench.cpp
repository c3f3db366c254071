// SPDX-License-Identifier: MIT
// A seek in a ten-minute recording: battles of five shots with a few seconds of aiming before
// each, recorded as the window records them. The worst seek runs the whole recording from its start
// with nothing shown, to its last picture; the map of the recording is made once, the same way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/headless_game.h"
#include "harness/script_driver.h"
#include "platform/headless/headless_platform.h"
#include "services/errors.h"
#include "services/services.h"
#include "session/replay_viewer.h"
#include "session/script.h"
#include "session/script_recorder.h"
#include "session/sessions.h"
#include "shell/game.h"

namespace bumba {
namespace {

constexpr int kRounds = 28;  // 10 min 18 s

std::string Repeated(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key + " ";
  return keys;
}

/// Battles of five shots, a few seconds of aiming before each, played headless and recorded as
/// the window records: every key at its poll, with its moment.
Script TenMinuteRecording() {
  std::string battles;
  for (int round = 0; round < kRounds; ++round) {
    battles += "clock:12:00:00.50 enter wait:4000 " + Repeated("up", 15) + Repeated("right", 10) + "enter ";
    for (int shot = 1; shot < 5; ++shot) battles += "wait:4000 " + Repeated("right", 5) + "enter ";
    battles += "wait:2000 enter ";  // the out-of-shells box, back to the main menu
  }
  const auto game = std::make_unique<HeadlessGame>();
  std::string text;
  ScriptRecorder recorder(
      [&text](std::string_view piece) {
        text += piece;
        return true;
      },
      [&game] {
        return static_cast<std::int64_t>(game->platform.now() / HeadlessPlatform::kUnitsPerMillisecond);
      });
  recorder.WriteHeader("bench", "today", Language::kRussian);
  RecordingSession recording(game->platform, game->keys, recorder);
  Services services(recording, game->keys, game->tones);
  ScriptDriver driver(game->platform, ReadScript(battles),
                      [](const std::string&, const Display&) { return true; });
  driver.Run(RunGame, services, game->state);
  return ReadScript(text);
}

/// A front-end that never waits; standing still, it asks for the next seek.
class BenchHost final : public ViewerHost {
 public:
  std::int64_t ViewerNowMs() override { return now_ms; }
  void ViewerWaitUntilMs(std::int64_t until_ms) override { now_ms = std::max(now_ms, until_ms); }
  void ViewerShow(const Display& /*display*/, const ViewerLanding& /*landing*/) override { ++landings; }
  void ViewerStandStill(const Display& /*display*/) override { stand_still(); }
  void ViewerHoldSound(bool /*hold*/) override {}

  std::int64_t now_ms = 0;
  std::int64_t landings = 0;
  std::function<void()> stand_still;
};

void BM_MapTenMinuteRecording(benchmark::State& state) {
  const Script script = TenMinuteRecording();
  double length_s = 0;
  double shots = 0;
  for (auto _ : state) {
    const ReplayTimeline timeline = ReplayTimeline::Of(script, GameState{});
    length_s = static_cast<double>(timeline.length_ms()) / 1000;
    shots = static_cast<double>(timeline.shot_polls().size());
  }
  state.counters["length_s"] = length_s;
  state.counters["shots"] = shots;
}
BENCHMARK(BM_MapTenMinuteRecording)->Unit(benchmark::kMillisecond);

// Each seek is to the end while standing at the end: the game starts afresh and runs the whole
// recording quietly, the longest a seek can take.
void BM_SeekToTheEndOfTenMinutes(benchmark::State& state) {
  KeyQueue keys;
  ToneQueue tones;
  HeadlessPlatform platform(keys, tones);
  BenchHost host;
  auto viewer =
      std::make_unique<ReplayViewer>(platform, host, keys, tones, TenMinuteRecording(), GameState{});
  if (viewer->timeline().length_ms() < 10ULL * 60 * 1000) {
    state.SkipWithError("the recording is shorter than ten minutes");
    return;
  }
  bool started = false;
  host.stand_still = [&] {
    if (!started) {
      started = true;
      viewer->SeekToMs(viewer->timeline().length_ms());  // there once before the clock runs
      return;
    }
    if (state.KeepRunning()) {
      viewer->SeekToMs(viewer->timeline().length_ms());
    } else {
      viewer->Stop();
    }
  };
  platform.set_poll_hook([&](const Display&) {
    if (!viewer->active()) throw StopRequested(0);
  });
  viewer->Command(ViewerCommand::kPlayPause);
  viewer->Run([&](Platform& replay) {
    Services services(replay, keys, tones);
    GameState game;
    return RunGame(services, game);
  });
  state.counters["polls"] = static_cast<double>(viewer->timeline().end_poll());
  state.counters["landings"] = static_cast<double>(host.landings);
}
BENCHMARK(BM_SeekToTheEndOfTenMinutes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bumba
