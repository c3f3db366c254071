// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "services/errors.h"
#include "shell/screen_checks.h"

namespace bumba::testing {
namespace {

// Screens hand over by returning to the one loop, so a hundred thousand changes between the
// main menu and the settings screen must find the menu at the same stack depth every time.
TEST(ScreenLoop, AHundredThousandScreenChangesDoNotGrowTheStack) {
  constexpr long kScreenChanges = 100'000;
  const std::array<KeyCode, 3> round_trip = {keys::kDown, keys::kEnter, keys::kEsc};
  GameHarness game;
  long changes = 0;
  long typed = 0;
  ScreenId last_screen = ScreenId::kStartUp;
  std::uintptr_t first_menu_frame = 0;
  std::uintptr_t last_menu_frame = 0;
  game.platform.set_poll_hook([&](const Display&) {
    const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    const ScreenId screen = game.state.screen;
    if (screen != last_screen) {
      if (last_screen != ScreenId::kStartUp) ++changes;
      last_screen = screen;
      if (screen == ScreenId::kMainMenu) {
        if (first_menu_frame == 0) first_menu_frame = frame;
        last_menu_frame = frame;
      }
    }
    if (changes == kScreenChanges) throw StopRequested(GameHarness::kStoppedByHarness);
    game.keys.Push(round_trip[static_cast<std::size_t>(typed++ % 3)]);  // one key per poll
  });
  EXPECT_EQ(RunGame(game.services, game.state), GameHarness::kStoppedByHarness);
  EXPECT_EQ(changes, kScreenChanges);
  EXPECT_NE(first_menu_frame, 0U);
  EXPECT_EQ(first_menu_frame, last_menu_frame);
}

}  // namespace
}  // namespace bumba::testing
