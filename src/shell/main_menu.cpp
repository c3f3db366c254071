// SPDX-License-Identifier: MIT
#include "shell/feedback.h"
#include "shell/menu_items.h"
#include "shell/screen_text.h"
#include "shell/screens.h"
#include "shell/texts.h"

namespace bumba {
namespace {

void DrawEntry(Services& services, GameState& state) {
  Display& display = services.display;
  const GameTexts& texts = TextsOf(state);
  display.ClearScreen();
  state.menus.MainMenuCursor = kFirstMenuItem;
  DrawScreenFrame(display);
  PrintAt(display, texts.main_menu.version);
  PrintAt(display, texts.main_menu.title);
  PrintMenuHints(display, texts.menu_hints);
}

// The screen Enter on the item under the cursor leads to; the main menu itself for item 3.
ScreenId ChosenScreen(GameState& state) {
  const float item = state.menus.MainMenuCursor;
  if (item == 1) return ScreenId::kStartBattle;
  if (item == 2) return ScreenId::kSettings;
  if (item == 4) {
    state.menus.ChangeLogPage = 1;  // the notes always open on the first page
    return ScreenId::kChangeLog;
  }
  if (item == 5) return ScreenId::kCredits;
  return ScreenId::kMainMenu;  // the extras item does nothing
}

}  // namespace

ScreenId RunStartUp(Services& services, GameState& state) {
  services.display.EnterGraphicsScreen();
  services.display.ClearScreen();
  state.settings.PlayerModel = 1;
  state.settings.ShellType = 1;
  state.settings.FenceType = 1;
  state.settings.Sound = 1;
  if (state.remembered) state.settings = *state.remembered;  // the port keeps the player's choices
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
    PaintMenuItems(services.display, TextsOf(state).main_menu.items, state.menus.MainMenuItemColour);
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
