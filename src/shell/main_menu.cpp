// SPDX-License-Identifier: MIT
#include <array>

#include "shell/feedback.h"
#include "shell/screen_text.h"
#include "shell/screens.h"

namespace bumba {
namespace {

constexpr PlacedText kVersionLabel{2, 33, 3, kText<"Beta 7a"_cp866>};
constexpr PlacedText kTitle{5, 12, 4, kText<"БУМБАРАБАНОВКА ||"_cp866>};

struct MenuItem {
  float row = 0;
  float column = 0;
  std::string_view text{};
};

constexpr std::array kItems = {
    MenuItem{10, 17, kText<"Начать"_cp866>},
    MenuItem{11, 13, kText<"Настройки игры"_cp866>},
    MenuItem{12, 12, kText<"Доп. возможности (нет)"_cp866>},
    MenuItem{13, 16, kText<"Справка"_cp866>},
    MenuItem{14, 14, kText<"Выход из игры"_cp866>},
};

constexpr float kFirstItem = 1;
constexpr float kLastItem = 5;
constexpr float kSelectedColour = 2;
constexpr float kUnselectedColour = 140;

void DrawEntry(Services& services, GameState& state) {
  Display& display = services.display;
  display.ClearScreen();
  state.MainMenuCursor = kFirstItem;
  DrawScreenFrame(display);
  PrintAt(display, kVersionLabel);
  PrintAt(display, kTitle);
  PrintMenuHints(display);
}

// Every pass repaints the items in the colours of the previous pass.
void PaintItems(Display& display, const GameState& state) {
  for (std::size_t i = 0; i < kItems.size(); ++i) {
    PrintAt(display, {kItems[i].row, kItems[i].column, state.MainMenuItemColour[i], kItems[i].text});
  }
}

// A cursor pushed to 0 or 6 by this pass's key keeps the old colours until it is clamped.
void RecomputeItemColours(GameState& state) {
  if (state.MainMenuCursor < kFirstItem || state.MainMenuCursor > kLastItem) return;
  for (std::size_t i = 0; i < kItems.size(); ++i) {
    const bool selected = state.MainMenuCursor == static_cast<float>(i + 1);
    state.MainMenuItemColour[i] = selected ? kSelectedColour : kUnselectedColour;
  }
}

void ClampCursor(GameState& state) {
  if (state.MainMenuCursor > kLastItem) state.MainMenuCursor = kLastItem;
  if (state.MainMenuCursor < kFirstItem) state.MainMenuCursor = kFirstItem;
}

// The screen Enter on the item under the cursor leads to; the main menu itself for item 3.
ScreenId ChosenScreen(GameState& state) {
  const float item = state.MainMenuCursor;
  if (item == 1) return ScreenId::kStartBattle;
  if (item == 2) return ScreenId::kSettings;
  if (item == 4) {
    state.ChangeLogPage = 1;  // "Справка" always opens on the first page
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
    if (key == keys::kUp) {
      MoveBeep(services, state);
      state.MainMenuCursor -= 1;
    } else if (key == keys::kDown) {
      MoveBeep(services, state);
      state.MainMenuCursor += 1;
    } else if (key == keys::kEnter) {
      SelectBeep(services, state);
      state.EnterFlag = 1;
    } else if (key == keys::kEsc) {
      SelectBeep(services, state);
      return ScreenId::kCredits;
    }
    PaintItems(services.display, state);
    RecomputeItemColours(state);
    ClampCursor(state);
    if (state.EnterFlag == 1) {
      const ScreenId next = ChosenScreen(state);
      if (next != ScreenId::kMainMenu) return next;
    }
    state.EnterFlag = 0;
  }
}

}  // namespace bumba
