// SPDX-License-Identifier: MIT
#include "shell/feedback.h"
#include "shell/menu_items.h"
#include "shell/screen_text.h"
#include "shell/screens.h"

namespace bumba {
namespace {

constexpr PlacedText kVersionLabel{2, 33, 3, kText<"Beta 7a"_cp866>};
constexpr PlacedText kTitle{5, 12, 4, kText<"БУМБАРАБАНОВКА ||"_cp866>};

constexpr MenuItems kItems = {{
    {10, 17, kText<"Начать"_cp866>},
    {11, 13, kText<"Настройки игры"_cp866>},
    {12, 12, kText<"Доп. возможности (нет)"_cp866>},
    {13, 16, kText<"Справка"_cp866>},
    {14, 14, kText<"Выход из игры"_cp866>},
}};

void DrawEntry(Services& services, GameState& state) {
  Display& display = services.display;
  display.ClearScreen();
  state.menus.MainMenuCursor = kFirstMenuItem;
  DrawScreenFrame(display);
  PrintAt(display, kVersionLabel);
  PrintAt(display, kTitle);
  PrintMenuHints(display);
}

// The screen Enter on the item under the cursor leads to; the main menu itself for item 3.
ScreenId ChosenScreen(GameState& state) {
  const float item = state.menus.MainMenuCursor;
  if (item == 1) return ScreenId::kStartBattle;
  if (item == 2) return ScreenId::kSettings;
  if (item == 4) {
    state.menus.ChangeLogPage = 1;  // "Справка" always opens on the first page
    return ScreenId::kChangeLog;
  }
  if (item == 5) return ScreenId::kCredits;
  return ScreenId::kMainMenu;  // "Доп. возможности (нет)" does nothing
}

}  // namespace

ScreenId RunStartUp(Services& services, GameState& state) {
  services.display.EnterGraphicsScreen();
  services.display.ClearScreen();
  state.settings.PlayerModel = 1;
  state.settings.ShellType = 1;
  state.settings.FenceType = 1;
  state.settings.Sound = 1;
  state.battle.BlastRadius = 10;
  state.battle.MineArmed = 1;
  return ScreenId::kMainMenu;
}

ScreenId RunMainMenu(Services& services, GameState& state) {
  DrawEntry(services, state);
  for (;;) {
    const KeyCode key = services.PollKey();
    if (ApplyMenuKey(services, state, key, state.menus.MainMenuCursor)) return ScreenId::kCredits;
    // Every pass repaints the items in the colours of the previous pass.
    PaintMenuItems(services.display, kItems, state.menus.MainMenuItemColour);
    RecolourMenuItems(state.menus.MainMenuCursor, state.menus.MainMenuItemColour);
    ClampMenuCursor(state.menus.MainMenuCursor);
    if (state.menus.EnterFlag == 1) {
      const ScreenId next = ChosenScreen(state);
      if (next != ScreenId::kMainMenu) return next;
    }
    state.menus.EnterFlag = 0;
  }
}

}  // namespace bumba
