// SPDX-License-Identifier: MIT

#include "battle/figures.h"
#include "shell/feedback.h"
#include "shell/menu_items.h"
#include "shell/screen_text.h"
#include "shell/screens.h"

namespace bumba {
namespace {

constexpr PlacedText kTitle{2, 14, 7, kText<"Настройки игры"_cp866>};

constexpr float kItemColumn = 17;
constexpr MenuItems kItems = {{
    {10, kItemColumn, kText<"Игрок"_cp866>},
    {11, kItemColumn, kText<"Снаряд"_cp866>},
    {12, kItemColumn, kText<"Огрождение"_cp866>},
    {13, kItemColumn, kText<"Звук"_cp866>},
    {14, kItemColumn, kText<"Выйти "_cp866>},
}};

// Where each preview is drawn, and the rectangle cleared before a new one.
struct PreviewArea {
  float x1 = 0;
  float y1 = 0;
  float x2 = 0;
  float y2 = 0;
};

constexpr PreviewArea kTankArea{180, 70, 210, 79};
constexpr PreviewArea kShellArea{180, 80, 210, 87};
constexpr PreviewArea kFenceArea{210, 88, 230, 95};
constexpr PreviewArea kSoundArea{176, 96, 239, 103};

constexpr float kTankX = 184;
constexpr float kTankY = 79;
constexpr float kShellX = 190;
constexpr float kShellY = 85;
// The fence's base point, as the battlefield's fences stand on theirs; the bush stands 2 pixels
// further left.
constexpr float kFenceX = 220;
constexpr float kBushX = 218;
constexpr float kFenceY = 95;

constexpr float kSoundLabelRow = 13;
constexpr float kSoundLabelColumn = 23;
constexpr float kSoundLabelColour = 140;
constexpr std::string_view kSoundOn = kText<"Включён"_cp866>;
constexpr std::string_view kSoundOff = kText<"Выключен"_cp866>;

// A setting stepped past its last value starts again at its first.
void WrapSetting(float& value, float largest) {
  if (value == 0 || value == largest + 1) value = 1;
}

void ClearPreview(Display& display, const PreviewArea& area) {
  display.FillBox(area.x1, area.y1, area.x2, area.y2, 0);
}

void DrawFencePreview(Display& display, float fence_type) {
  figures::DrawFence(display, fence_type, fence_type == 3 ? kBushX : kFenceX, kFenceY);
}

void PreviewTank(Display& display, GameSettings& settings) {
  WrapSetting(settings.PlayerModel, 3);
  ClearPreview(display, kTankArea);
  figures::DrawTankPreview(display, settings.PlayerModel, kTankX, kTankY);
}

void PreviewShell(Display& display, GameSettings& settings) {
  WrapSetting(settings.ShellType, 4);
  ClearPreview(display, kShellArea);
  figures::DrawShellPreview(display, settings.ShellType, kShellX, kShellY);
}

void PreviewFence(Display& display, GameSettings& settings) {
  WrapSetting(settings.FenceType, 3);
  ClearPreview(display, kFenceArea);
  DrawFencePreview(display, settings.FenceType);
}

// The label keeps the text colour of the last item painted: 140 while the cursor is on "Звук".
void PreviewSound(Display& display, GameSettings& settings) {
  WrapSetting(settings.Sound, 2);
  ClearPreview(display, kSoundArea);
  display.SetTextCursor(kSoundLabelRow, kSoundLabelColumn);
  display.PrintText(settings.Sound == 1 ? kSoundOn : kSoundOff, true);
}

// The entry shows the first choice of every setting, whatever is chosen now.
void DrawEntry(Services& services, GameState& state) {
  Display& display = services.display;
  display.ClearScreen();
  state.menus.EnterFlag = 0;
  DrawScreenFrame(display);
  PrintAt(display, kTitle);
  PrintMenuHints(display);
  figures::DrawTankPreview(display, 1, kTankX, kTankY);
  figures::DrawShellPreview(display, 1, kShellX, kShellY);
  DrawFencePreview(display, 1);
  PrintAt(display, {kSoundLabelRow, kSoundLabelColumn, kSoundLabelColour, kSoundOn});
}

// Steps the setting under the cursor to its next value and shows it.
void StepSetting(Display& display, GameState& state) {
  GameSettings& settings = state.settings;
  const float item = state.menus.SettingsCursor;
  if (item == 1) {
    settings.PlayerModel += 1;
    state.menus.EnterFlag = 0;
    PreviewTank(display, settings);
  } else if (item == 2) {
    settings.ShellType += 1;
    state.menus.EnterFlag = 0;
    PreviewShell(display, settings);
  } else if (item == 3) {
    settings.FenceType += 1;
    state.menus.EnterFlag = 0;
    PreviewFence(display, settings);
  } else if (item == 4) {
    settings.Sound += 1;
    state.menus.EnterFlag = 0;
    PreviewSound(display, settings);
  }
}

}  // namespace

ScreenId RunSettings(Services& services, GameState& state) {
  DrawEntry(services, state);
  for (;;) {
    PaintMenuItems(services.display, kItems, state.menus.SettingsItemColour);
    const KeyCode key = services.PollKey();
    if (key == keys::kEsc) {
      SelectBeep(services, state);
      return ScreenId::kMainMenu;
    }
    if (key == keys::kDown) {
      MoveBeep(services, state);
      state.menus.SettingsCursor += 1;
    } else if (key == keys::kUp) {
      MoveBeep(services, state);
      state.menus.SettingsCursor -= 1;
    } else if (key == keys::kEnter) {
      SelectBeep(services, state);
      state.menus.EnterFlag = 1;
    }
    RecolourMenuItems(state.menus.SettingsCursor, state.menus.SettingsItemColour);
    ClampMenuCursor(state.menus.SettingsCursor);
    if (state.menus.EnterFlag == 1) {
      if (state.menus.SettingsCursor == kLastMenuItem) {
        state.menus.EnterFlag = 0;  // "Выйти ": the Enter's SelectBeep has already sounded
        return ScreenId::kMainMenu;
      }
      StepSetting(services.display, state);
    }
    state.menus.EnterFlag = 0;
  }
}

}  // namespace bumba
