// SPDX-License-Identifier: MIT
// The window's screen checks over one flight step: the shell drawn and shown in the pause, erased,
// the status line printed again, then two polls that each ask whether the picture differs from
// the one shown and from the last poll's. With row stamps only the rows written since are looked
// at; the comparison copies and compares the whole 64,000-byte screen, as every poll once did.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "services/cp866.h"
#include "services/display.h"
#include "services/screen_watch.h"

namespace bumba {
namespace {

constexpr auto kStatusLine = "Угол: 45 Скорость: 600 Выстрелы: 5 / 5"_cp866;
constexpr float kShellY = 100;
constexpr int kFlightColumns = 240;

std::unique_ptr<Display> Battlefield() {
  auto display = std::make_unique<Display>();
  display->EnterGraphicsScreen();
  display->FillBox(10, 150, 310, 163, 142);
  display->SetTextCursor(2, 2);
  display->PrintText(kStatusLine, false);
  return display;
}

/// The flight step's drawing; `checks` runs at the pause (true) and at each poll (false).
template <typename Checks>
void FlightStep(Display& display, int step, Checks&& checks) {
  const auto x = static_cast<float>(40 + step % kFlightColumns);
  display.DrawCircle(x, kShellY, 1, 14);
  checks(true);
  display.DrawCircle(x, kShellY, 1, 0);
  display.SetTextCursor(2, 2);
  display.PrintText(kStatusLine, false);
  checks(false);
  checks(false);
}

void BM_FlightStepChecksRowStamps(benchmark::State& state) {
  const auto display = Battlefield();
  auto shown = std::make_unique<ScreenSnapshot>();
  auto settle = std::make_unique<SettleDetector>();
  int step = 0;
  for (auto _ : state) {
    FlightStep(*display, step++, [&](bool in_pause) {
      if (in_pause) {
        settle->Paused();
        if (!shown->Matches(*display)) shown->Take(*display);  // the pause shows the shell
        return;
      }
      benchmark::DoNotOptimize(shown->Matches(*display));
      benchmark::DoNotOptimize(settle->AtPoll(*display));
    });
  }
}
BENCHMARK(BM_FlightStepChecksRowStamps);

/// The checks as whole screens: a copy of all pixels, compared and copied whole.
struct WholeScreen {
  PixelBuffer pixels{};
  bool Matches(const Display& display) const { return display.pixels() == pixels; }
  void Take(const Display& display) { pixels = display.pixels(); }
};

void BM_FlightStepChecksWholeScreen(benchmark::State& state) {
  const auto display = Battlefield();
  auto shown = std::make_unique<WholeScreen>();
  auto previous_poll = std::make_unique<WholeScreen>();
  int quiet_polls = 0;
  bool paused = false;
  int step = 0;
  for (auto _ : state) {
    FlightStep(*display, step++, [&](bool in_pause) {
      if (in_pause) {
        paused = true;
        if (!shown->Matches(*display)) shown->Take(*display);
        return;
      }
      benchmark::DoNotOptimize(shown->Matches(*display));
      if (!paused && previous_poll->Matches(*display)) {
        ++quiet_polls;
      } else {
        quiet_polls = 1;
        previous_poll->Take(*display);
      }
      paused = false;
      benchmark::DoNotOptimize(quiet_polls);
    });
  }
}
BENCHMARK(BM_FlightStepChecksWholeScreen);

}  // namespace
}  // namespace bumba
