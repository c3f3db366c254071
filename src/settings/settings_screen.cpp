// SPDX-License-Identifier: MIT
#include "settings/settings_screen.h"

#include <array>
#include <cstddef>

#include "battle/figures.h"
#include "shell/feedback.h"
#include "shell/menu_items.h"
#include "shell/screen_text.h"
#include "shell/screens.h"
#include "shell/texts.h"

namespace bumba {
namespace {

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

// A setting stepped past its last value starts again at its first.
void WrapSetting(float& value, float largest) {
  if (value == 0 || value == largest + 1) value = 1;
}

void ClearPreview(Display& display, const PreviewArea& area) {
  display.FillBox(area.x1, area.y1, area.x2, area.y2, 0);
}

void DrawTankPreview(Display& display, const SettingsTexts& /*texts*/, float player_model) {
  figures::DrawTankPreview(display, player_model, kTankX, kTankY);
}

void DrawShellPreview(Display& display, const SettingsTexts& /*texts*/, float shell_type) {
  figures::DrawShellPreview(display, shell_type, kShellX, kShellY);
}

void DrawFencePreview(Display& display, const SettingsTexts& /*texts*/, float fence_type) {
  figures::DrawFence(display, fence_type, fence_type == 3 ? kBushX : kFenceX, kFenceY);
}

// The label keeps the text colour of the last item painted: 140 while the cursor is on the sound
// item.
void PrintSoundLabel(Display& display, const SettingsTexts& texts, float sound) {
  const PlacedText place = SoundLabelText(texts.sound_on);
  display.SetTextCursor(place.row, place.column);
  display.PrintText(sound == 1 ? texts.sound_on : texts.sound_off, true);
}

// What Enter on items 1-4 steps: the setting, its largest value, where its preview stands and
// how the preview is drawn.
struct SettingItem {
  float GameSettings::*value = nullptr;
  float largest = 0;
  PreviewArea area{};
  void (*preview)(Display&, const SettingsTexts&, float) = nullptr;
};

constexpr std::array<SettingItem, 4> kSettingItems = {{
    {&GameSettings::PlayerModel, 3, kTankArea, DrawTankPreview},
    {&GameSettings::ShellType, 4, kShellArea, DrawShellPreview},
    {&GameSettings::FenceType, 3, kFenceArea, DrawFencePreview},
    {&GameSettings::Sound, 2, kSoundArea, PrintSoundLabel},
}};

// The entry shows the first choice of every setting, whatever is chosen now.
void DrawEntry(Services& services, GameState& state) {
  Display& display = services.display;
  const GameTexts& texts = TextsOf(state);
  display.ClearScreen();
  state.menus.EnterFlag = 0;
  DrawScreenFrame(display);
  PrintAt(display, texts.settings.title);
  PrintMenuHints(display, texts.menu_hints);
  DrawTankPreview(display, texts.settings, 1);
  DrawShellPreview(display, texts.settings, 1);
  DrawFencePreview(display, texts.settings, 1);
  PrintAt(display, SoundLabelText(texts.settings.sound_on));
}

// Steps the setting under the cursor to its next value and shows it.
void StepSetting(Display& display, GameState& state) {
  for (std::size_t i = 0; i < kSettingItems.size(); ++i) {
    if (state.menus.SettingsCursor != static_cast<float>(i + 1)) continue;
    const SettingItem& item = kSettingItems[i];
    float& value = state.settings.*item.value;
    value += 1;
    state.menus.EnterFlag = 0;
    WrapSetting(value, item.largest);
    ClearPreview(display, item.area);
    item.preview(display, TextsOf(state).settings, value);
  }
}

}  // namespace

ScreenId RunSettings(Services& services, GameState& state) {
  DrawEntry(services, state);
  for (;;) {
    PaintMenuItems(services.display, TextsOf(state).settings.items, state.menus.SettingsItemColour);
    const KeyCode key = services.PollKey();
    if (ApplyMenuKey(services, state, key, state.menus.SettingsCursor)) return ScreenId::kMainMenu;
    RecolourMenuItems(state.menus.SettingsCursor, state.menus.SettingsItemColour);
    ClampMenuCursor(state.menus.SettingsCursor);
    if (state.menus.EnterFlag == 1) {
      if (state.menus.SettingsCursor == kLastMenuItem) {
        state.menus.EnterFlag = 0;  // the last item: the Enter's SelectBeep has already sounded
        return ScreenId::kMainMenu;
      }
      StepSetting(services.display, state);
    }
    state.menus.EnterFlag = 0;
  }
}

}  // namespace bumba
