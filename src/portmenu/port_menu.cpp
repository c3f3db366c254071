// SPDX-License-Identifier: MIT
#include "portmenu/port_menu.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "portmenu/port_texts.h"
#include "portmenu/redraw_texts.h"
#include "shell/feedback.h"
#include "shell/screen_text.h"

namespace bumba {
namespace {

// The menu's box, with the screen frame's three outlines for its edge.
constexpr float kBoxLeft = 12;
constexpr float kBoxTop = 12;
constexpr float kBoxRight = 307;
constexpr float kBoxBottom = 187;
constexpr float kFirstItemRow = 6;
constexpr float kLabelColumn = 5;
constexpr float kValueColumn = 26;
constexpr std::size_t kValueWidth = 10;  // a value is printed padded, so a shorter one wipes a longer
constexpr float kKeyColumn = 4;
constexpr float kDoesColumn = 21;
// The game's menu colours: the item under the cursor, the others, and a hint's keys.
constexpr float kSelectedColour = 2;
constexpr float kItemColour = 140;
constexpr float kKeyNameColour = 4;
constexpr float kKeysPageColour = 7;

void DrawBox(Display& display) {
  display.FillBox(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, 0);
  const std::array<Outline, 3> outlines = {{
      {kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, kFrameOuterColour},
      {kBoxLeft + 1, kBoxTop + 1, kBoxRight - 1, kBoxBottom - 1, kFrameMiddleColour},
      {kBoxLeft + 2, kBoxTop + 2, kBoxRight - 2, kBoxBottom - 2, kFrameInnerColour},
  }};
  DrawOutlines(display, outlines);
}

/// Prints a hint, then the keys it names in brackets again in red, as the game's hints do.
void PrintHint(Display& display, const PlacedText& hint) {
  PrintAt(display, hint);
  for (std::size_t open = hint.text.find('['); open != std::string_view::npos;
       open = hint.text.find('[', open + 1)) {
    const std::size_t close = hint.text.find(']', open);
    if (close == std::string_view::npos) break;
    PrintAt(display, {hint.row, hint.column + static_cast<float>(open + 1), kKeyNameColour,
                      hint.text.substr(open + 1, close - open - 1), false});
  }
}

std::string Padded(std::string_view text) {
  std::string padded(text);
  padded.resize(std::max(padded.size(), kValueWidth), ' ');
  return padded;
}

}  // namespace

PortMenu::PortMenu(Services& services, GameState& state, PortChoices choices, PortHost* host)
    : services_(services), state_(state), choices_(choices), host_(host) {}

PortMenu::~PortMenu() {
  if (services_.on_menu_key) services_.on_menu_key = {};
}

void PortMenu::Install() {
  services_.on_menu_key = [this] { Run(); };
}

void PortMenu::Run() {
  under_ = services_.display;
  page_ = Page::kMenu;
  cursor_ = 0;
  services_.HoldGame(true);
  Draw();
  for (;;) {
    const KeyCode key = services_.PollKey();
    if (key.empty()) continue;
    if (!OnKey(key)) break;
    Draw();
  }
  services_.display.Restore(under_);
  services_.HoldGame(false);
}

bool PortMenu::OnKey(const KeyCode& key) {
  if (key == keys::kF10) return false;
  if (page_ == Page::kKeys) {
    if (key == keys::kEsc || key == keys::kEnter) page_ = Page::kMenu;
    return true;
  }
  return OnMenuKey(key);
}

bool PortMenu::OnMenuKey(const KeyCode& key) {
  const auto item = static_cast<PortItem>(cursor_);
  if (key == keys::kEsc) return false;
  if (key == keys::kUp) cursor_ = std::max(cursor_ - 1, 0);
  if (key == keys::kDown) cursor_ = std::min(cursor_ + 1, kPortItems - 1);
  if (key == keys::kLeft) Change(-1, false);
  if (key == keys::kRight) Change(1, false);
  if (key == keys::kEnter) {
    if (item == PortItem::kBack) return false;
    if (item == PortItem::kKeys) page_ = Page::kKeys;
    Change(1, true);
  }
  return true;
}

void PortMenu::Change(int step, bool wrap) {
  switch (static_cast<PortItem>(cursor_)) {
    case PortItem::kLanguage: SwitchLanguage(); break;
    case PortItem::kVolume: {
      int volume = choices_.volume_percent + step * kVolumeStep;
      if (wrap && volume > kLoudestVolume) volume = 0;
      volume = std::clamp(volume, 0, kLoudestVolume);
      if (volume == choices_.volume_percent) return;
      choices_.volume_percent = volume;
      Tell(PortChange::kVolume);
      break;
    }
    case PortItem::kMute:
      choices_.muted = !choices_.muted;
      Tell(PortChange::kMute);
      break;
    case PortItem::kPauseWhenInactive:
      choices_.pause_when_inactive = !choices_.pause_when_inactive;
      Tell(PortChange::kPauseWhenInactive);
      break;
    case PortItem::kRememberSettings:
      choices_.remember_settings = !choices_.remember_settings;
      Tell(PortChange::kRememberSettings);
      break;
    case PortItem::kKeys:
    case PortItem::kBack: break;
  }
}

void PortMenu::SwitchLanguage() {
  const Language from = state_.language;
  state_.language = from == Language::kRussian ? Language::kEnglish : Language::kRussian;
  RedrawTexts(under_, state_, from);
  Tell(PortChange::kLanguage);
}

void PortMenu::Tell(PortChange change) {
  if (host_ != nullptr) host_->Changed(change, choices_, state_.language);
}

void PortMenu::Draw() {
  Display& display = services_.display;
  display.Restore(under_);
  DrawBox(display);
  const PortTexts& texts = PortTextsFor(state_.language);
  if (page_ == Page::kKeys) {
    PrintAt(display, texts.keys_title);
    float row = kFirstItemRow;
    for (const KeyLine& line : texts.keys) {
      if (!line.key.empty()) PrintAt(display, {row, kKeyColumn, kKeysPageColour, line.key, false});
      if (!line.does.empty()) PrintAt(display, {row, kDoesColumn, kKeysPageColour, line.does, false});
      row += 1;
    }
    PrintHint(display, texts.keys_hint);
    return;
  }
  PrintAt(display, texts.title);
  const std::string volume = std::to_string(choices_.volume_percent);
  const std::array<std::string_view, kPortItems> values = {
      LanguageName(state_.language),
      volume,
      choices_.muted ? texts.yes : texts.no,
      choices_.pause_when_inactive ? texts.yes : texts.no,
      choices_.remember_settings ? texts.yes : texts.no,
      {},
      {},
  };
  for (int i = 0; i < kPortItems; ++i) {
    const float row = kFirstItemRow + static_cast<float>(i);
    const float colour = i == cursor_ ? kSelectedColour : kItemColour;
    PrintAt(display, {row, kLabelColumn, colour, texts.items.at(i), false});
    if (!values.at(i).empty()) PrintAt(display, {row, kValueColumn, colour, Padded(values.at(i)), false});
  }
  for (const PlacedText& hint : texts.hints) PrintHint(display, hint);
}

}  // namespace bumba
