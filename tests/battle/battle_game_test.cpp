// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "battle/battle.h"
#include "support/game_harness.h"

namespace bumba::testing {
namespace {

// `times` must not be negative, since the cast would turn it into a huge size.
std::vector<KeyCode> Repeat(KeyCode key, int times) {
  return std::vector<KeyCode>(static_cast<std::size_t>(times), key);
}

// Takes `keys` by value and appends to that copy, so a caller's named sequence, such as `aim`,
// stays as it was and its size can still be used as an index.
std::vector<KeyCode> Then(std::vector<KeyCode> keys, const std::vector<KeyCode>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// A harness whose game stands at the start of a battle, with start-up's values.
void EnterBattle(GameHarness& game) {
  // Must run before Play: it puts the display in graphics mode and names the screen from which the
  // game starts.
  game.services.display.EnterGraphicsScreen();
  game.state.settings = GameSettings{1, 1, 1, 1};
  game.state.battle.BlastRadius = 10;
  game.state.battle.MineArmed = 1;
  game.state.screen = ScreenId::kStartBattle;
}

TEST(WholeBattle, FiveShellsThenTheBoxThatOnlyEnterLeaves) {
  GameHarness game;
  EnterBattle(game);
  std::vector<ExplosionRecord> explosions;
  game.services.on_explosion = [&](const ExplosionRecord& record) { explosions.push_back(record); };
  // Five shots at the first battle's speed 0: each falls at the muzzle.
  const std::vector<KeyCode> keys = Then(Repeat(keys::kEnter, 5), {keys::kEsc, keys::kF1, keys::kEnter});
  std::vector<ScreenId> settled_in;
  // Called before each key and once more after the last, so entry i is the screen on which key i
  // arrives. Eight keys give nine entries.
  game.Play(keys, [&](std::size_t) { settled_in.push_back(game.state.screen); });

  ASSERT_EQ(explosions.size(), 5U);
  for (const ExplosionRecord& record : explosions) {
    EXPECT_EQ(record.x, 30);
    EXPECT_EQ(record.y, 140);
  }
  ASSERT_EQ(settled_in.size(), keys.size() + 1);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(settled_in[i], ScreenId::kAiming) << i;
  // The fifth Enter uses up the last shell, so entry 5 is already the box. Esc and F1 leave it
  // standing for entries 6 and 7, and the final Enter leads to the menu in entry 8.
  for (std::size_t i = 5; i < 8; ++i) EXPECT_EQ(settled_in[i], ScreenId::kOutOfShells) << i;
  EXPECT_EQ(settled_in[8], ScreenId::kMainMenu);
  EXPECT_EQ(game.state.battle.Shots, 0);
}

TEST(WholeBattle, HelpPageAndBackRedrawsAFreshBattlefield) {
  GameHarness game;
  EnterBattle(game);
  game.platform.SetTimeOfDay({12, 0, 0, 50});
  // Thirty presses at 10 a press bring the speed from 0 to 300, and thirty at 1 a press bring the
  // angle from 0 to 30.
  const std::vector<KeyCode> aim = Then(Repeat(keys::kRight, 30), Repeat(keys::kUp, 30));
  const std::vector<KeyCode> keys = Then(aim, {keys::kEnter, keys::kF1, keys::kEsc});
  PixelBuffer aimed{};
  PixelBuffer fired{};
  game.Play(keys, [&](std::size_t i) {
    // With 60 aiming keys, index 60 is the screen just before Enter and index 61 the one after the
    // shot, before F1 opens the help page.
    if (i == aim.size()) aimed = game.services.display.pixels();
    if (i == aim.size() + 1) fired = game.services.display.pixels();
  });
  const PixelBuffer& back = game.services.display.pixels();
  EXPECT_EQ(game.state.screen, ScreenId::kAiming);
  EXPECT_EQ(game.state.battle.Shots, 4);
  EXPECT_EQ(game.state.battle.AngleDeg, 30);
  EXPECT_EQ(game.state.battle.Speed, 300);
  // Without this check the comparison below could pass simply because the shot had changed nothing
  // that needed redrawing.
  EXPECT_NE(fired, aimed) << "the shot left a crater";
  // Everything but the status line (pixel rows 8-15, where the shells left show) is as before.
  for (int y = 0; y < kScreenHeight; ++y) {
    if (y >= 8 && y < 16) continue;
    for (int x = 0; x < kScreenWidth; ++x) {
      // An assertion, so the first differing pixel ends the test instead of reporting thousands.
      ASSERT_EQ(back[y * kScreenWidth + x], aimed[y * kScreenWidth + x]) << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace bumba::testing
