// SPDX-License-Identifier: MIT
// Speed of the display services where the game leans on them: the crater fill of an explosion,
// the longest figure string, the status line, and a feedback beep.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "services/cp866.h"
#include "services/display.h"
#include "services/key_queue.h"
#include "services/services.h"
#include "services/tone_queue.h"

namespace bumba {
namespace {

constexpr int kCraterX = 200;
constexpr int kCraterY = 150;  // on the ground line, as a shell that hits the ground
constexpr float kCraterRadius = 25;
constexpr std::uint8_t kGround = 142;

// The model-2 tank, the longest figure string of the game (188 characters).
constexpr std::string_view kTrackedTank =
    "c24 bu2r15d2l15u2bd1br1 c26r13 bl1 c149 l0 bl2l0bl2l0bl2l0bl2l0bl2l0bl2l0bl2 c25l0br17 c25r0b br1bu1 "
    "c148 h1l17d1l1u1br2u1 c143r1 c148 r2 c143r1 br2 c148 u2r6d2bl6 be1 p147,148 br6 c147r7 ";

Display BattlefieldWithGround() {
  Display display;
  display.EnterGraphicsScreen();
  display.FillBox(10, 150, 310, 163, kGround);
  return display;
}

// Each pass alternates the colour, so the whole disc is filled again every time without a reset.
void BM_CraterRunFill(benchmark::State& state) {
  Display display = BattlefieldWithGround();
  std::uint8_t colour = 14;
  for (auto _ : state) {
    colour = colour == 14 ? 12 : 14;
    display.DrawCircle(kCraterX, kCraterY, kCraterRadius, colour);
    display.FloodFill(kCraterX, kCraterY, colour);
    benchmark::DoNotOptimize(display.pixels().data());
  }
}
BENCHMARK(BM_CraterRunFill);

/// The textbook fill for comparison: a stack of single pixels, each looking at its four neighbours.
void PixelStackFill(Display& display, int seed_x, int seed_y, std::uint8_t fill,
                    std::vector<std::pair<int, int>>& stack) {
  stack.clear();
  stack.emplace_back(seed_x, seed_y);
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    stack.pop_back();
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight || display.pixel(x, y) == fill) continue;
    display.SetPixel(x, y, fill);
    stack.emplace_back(x + 1, y);
    stack.emplace_back(x - 1, y);
    stack.emplace_back(x, y + 1);
    stack.emplace_back(x, y - 1);
  }
}

void BM_CraterPixelStackFill(benchmark::State& state) {
  Display display = BattlefieldWithGround();
  std::vector<std::pair<int, int>> stack;
  std::uint8_t colour = 14;
  for (auto _ : state) {
    colour = colour == 14 ? 12 : 14;
    display.DrawCircle(kCraterX, kCraterY, kCraterRadius, colour);
    PixelStackFill(display, kCraterX, kCraterY, colour, stack);
    benchmark::DoNotOptimize(display.pixels().data());
  }
}
BENCHMARK(BM_CraterPixelStackFill);

// The tank area is blackened first so its fill paints the turret afresh every pass.
void BM_TrackedTankShape(benchmark::State& state) {
  Display display = BattlefieldWithGround();
  for (auto _ : state) {
    display.FillBox(15, 140, 45, 149, 0);
    display.PlotBackground(20, 149);
    display.DrawShape(kTrackedTank);
    benchmark::DoNotOptimize(display.pixels().data());
  }
}
BENCHMARK(BM_TrackedTankShape);

void BM_StatusLinePrint(benchmark::State& state) {
  Display display = BattlefieldWithGround();
  constexpr auto kLine = "Угол: 45 Скорость: 600 Выстрелы: 5 / 5"_cp866;
  static_assert(kLine.size() == 38);
  for (auto _ : state) {
    display.SetTextCursor(2, 2);
    display.PrintText(kLine, false);
    benchmark::DoNotOptimize(display.pixels().data());
  }
}
BENCHMARK(BM_StatusLinePrint);

void BM_SelectBeepTones(benchmark::State& state) {
  KeyQueue keys;
  ToneQueue tones;
  HeadlessPlatform platform(keys, tones);
  Services services(platform, keys, tones);
  for (auto _ : state) {
    services.PlayTones("MB L20N20");
    tones.Clear();
  }
}
BENCHMARK(BM_SelectBeepTones);

}  // namespace
}  // namespace bumba
