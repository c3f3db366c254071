// SPDX-License-Identifier: MIT
#include "portmenu/port_menu.h"

#include <algorithm>
#include <array>
#include <span>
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
// The margin of 12 is the same on every side of the 320 x 200 picture: 319 - 307 = 12 across and
// 199 - 187 = 12 down.
constexpr float kBoxRight = 307;
constexpr float kBoxBottom = 187;
// Items and key lines both start here: the 15 key lines fill rows 6 to 20, which leaves rows 21
// and 22 to the hints.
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

// The items of each page, top to bottom; the picture's page is reached from kPictureItem.
constexpr std::array kMenuPage = {
    PortItem::kLanguage,          PortItem::kVolume,           PortItem::kMute, PortItem::kPicture,
    PortItem::kPauseWhenInactive, PortItem::kRememberSettings, PortItem::kKeys, PortItem::kBack};
constexpr std::array kPicturePage = {PortItem::kFullscreen, PortItem::kWindowScale, PortItem::kScaling,
                                     PortItem::kAspect, PortItem::kPictureBack};
// The index of kPicture in kMenuPage, counted from 0, where the cursor lands on leaving the
// picture's page. It has to follow any reordering of that array.
constexpr int kPictureItem = 3;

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
  // The whole line goes first in its own colour, since the red keys are printed over it.
  PrintAt(display, hint);
  for (std::size_t open = hint.text.find('['); open != std::string_view::npos;
       open = hint.text.find('[', open + 1)) {
    const std::size_t close = hint.text.find(']', open);
    if (close == std::string_view::npos) break;
    // An index into the text serves as a column offset, which holds because CP866 has one byte per
    // character. "[esc] back" at column 16 has its brackets at 0 and 4, so "esc" is printed again
    // at column 17.
    PrintAt(display, {hint.row, hint.column + static_cast<float>(open + 1), kKeyNameColour,
                      hint.text.substr(open + 1, close - open - 1), false});
  }
}

std::string Padded(std::string_view text) {
  std::string padded(text);
  // The larger of the two lengths is used, so a value longer than kValueWidth is kept whole, not
  // cut.
  padded.resize(std::max(padded.size(), kValueWidth), ' ');
  return padded;
}

}  // namespace

PortMenu::PortMenu(Services& services, GameState& state, PortChoices choices, PortHost* host)
    : services_(services), state_(state), choices_(choices), host_(host) {}

PortMenu::~PortMenu() {
  // The installed callback holds this object's address, so it must not stay behind once the menu
  // is gone.
  if (services_.on_menu_key) services_.on_menu_key = {};
}

void PortMenu::Install() {
  services_.on_menu_key = [this] { Run(); };
}

// Runs its own key loop and returns only when OnKey says the menu closes. The screen is copied
// before anything is drawn, as each Draw and the final Restore start from that copy.
void PortMenu::Run() {
  *under_ = services_.display;
  page_ = Page::kMenu;
  cursor_ = 0;
  // Comes before the first Draw, so the menu opens on the values that hold now.
  if (host_ != nullptr) host_->Refresh(choices_);
  // Paired with the release after the loop; a new way out of this function has to pass through
  // that release too.
  services_.HoldGame(true);
  Draw();
  for (;;) {
    const KeyCode key = services_.PollKey();
    if (key.empty()) continue;
    if (!OnKey(key)) break;
    Draw();
  }
  // SwitchLanguage may have redrawn the texts in this copy, so the game gets its screen back in
  // the language now chosen.
  services_.display.Restore(*under_);
  services_.HoldGame(false);
}

bool PortMenu::OnKey(const KeyCode& key) {
  // Tested before the page is looked at, so F10 closes the menu from any page, while Esc on an
  // inner page only goes back.
  if (key == keys::kF10) return false;
  if (page_ == Page::kKeys) {
    // The cursor is left alone while the keys are shown, so it is still on kKeys on return.
    if (key == keys::kEsc || key == keys::kEnter) page_ = Page::kMenu;
    return true;
  }
  return OnMenuKey(key);
}

// Valid only on the two item pages, with cursor_ inside the current page's array; at() throws
// otherwise. OnKey handles the page of keys itself, so that page never gets here.
PortItem PortMenu::Item() const {
  return page_ == Page::kPicture ? kPicturePage.at(static_cast<std::size_t>(cursor_))
                                 : kMenuPage.at(static_cast<std::size_t>(cursor_));
}

bool PortMenu::OnMenuKey(const KeyCode& key) {
  const int items =
      page_ == Page::kPicture ? static_cast<int>(kPicturePage.size()) : static_cast<int>(kMenuPage.size());
  if (key == keys::kEsc) {
    if (page_ == Page::kMenu) return false;
    page_ = Page::kMenu;
    cursor_ = kPictureItem;
    return true;
  }
  // The cursor stops at both ends of the page instead of going round.
  if (key == keys::kUp) cursor_ = std::max(cursor_ - 1, 0);
  if (key == keys::kDown) cursor_ = std::min(cursor_ + 1, items - 1);
  if (key == keys::kLeft) Change(-1, false);
  if (key == keys::kRight) Change(1, false);
  if (key != keys::kEnter) return true;
  switch (Item()) {
    case PortItem::kBack: return false;
    case PortItem::kKeys: page_ = Page::kKeys; break;
    case PortItem::kPicture:
      page_ = Page::kPicture;
      // The menu has eight items and this page five, so a cursor carried over could point past its
      // end.
      cursor_ = 0;
      break;
    case PortItem::kPictureBack:
      page_ = Page::kMenu;
      cursor_ = kPictureItem;
      break;
    default: Change(1, true); break;
  }
  return true;
}

// Only volume and window size heed `wrap`. The two-valued items flip whichever way the step goes,
// and items that merely open or leave a page ignore the left and right keys.
void PortMenu::Change(int step, bool wrap) {
  switch (Item()) {
    case PortItem::kLanguage: SwitchLanguage(); break;
    case PortItem::kVolume: ChangeVolume(step, wrap); break;
    case PortItem::kMute: Toggle(choices_.muted, PortChange::kMute); break;
    case PortItem::kPauseWhenInactive:
      Toggle(choices_.pause_when_inactive, PortChange::kPauseWhenInactive);
      break;
    case PortItem::kRememberSettings:
      Toggle(choices_.remember_settings, PortChange::kRememberSettings);
      break;
    case PortItem::kFullscreen: Toggle(choices_.fullscreen, PortChange::kFullscreen); break;
    case PortItem::kWindowScale: ChangeScale(step, wrap); break;
    case PortItem::kScaling:
      // Adding 3 keeps the sum from going negative: from kSharp (0) a step of -1 gives (0 + 3 - 1)
      // % 3 = 2, kFill. This item goes round in both directions, for the cursor keys too.
      choices_.scaling = static_cast<PortScaling>((static_cast<int>(choices_.scaling) + 3 + step) % 3);
      Tell(PortChange::kScaling);
      break;
    case PortItem::kAspect:
      choices_.aspect =
          choices_.aspect == PortAspect::kFourThree ? PortAspect::kSquare : PortAspect::kFourThree;
      Tell(PortChange::kAspect);
      break;
    default: break;
  }
}

void PortMenu::ChangeVolume(int step, bool wrap) {
  int volume = choices_.volume_percent + step * kVolumeStep;
  // At 100, Enter makes 110 and so 0, while the right key is clamped back to 100.
  if (wrap && volume > kLoudestVolume) volume = 0;
  volume = std::clamp(volume, 0, kLoudestVolume);
  // A step against either end changes nothing, so the host is not told.
  if (volume == choices_.volume_percent) return;
  choices_.volume_percent = volume;
  Tell(PortChange::kVolume);
}

void PortMenu::ChangeScale(int step, bool wrap) {
  if (choices_.window_scale == 0) return;  // no window to size
  int scale = choices_.window_scale + step;
  if (wrap && scale > choices_.largest_scale) scale = 1;
  // largest_scale may be 0, and std::clamp needs an upper bound no lower than its lower one, hence
  // at least 1.
  scale = std::clamp(scale, 1, std::max(choices_.largest_scale, 1));
  if (scale == choices_.window_scale) return;
  choices_.window_scale = scale;
  Tell(PortChange::kWindowScale);
}

// `choice` refers to a member of choices_, so the host already sees the new value when Tell passes
// them on.
void PortMenu::Toggle(bool& choice, PortChange change) {
  choice = !choice;
  Tell(change);
}

void PortMenu::SwitchLanguage() {
  const Language from = state_.language;
  state_.language = from == Language::kRussian ? Language::kEnglish : Language::kRussian;
  // The saved screen is redrawn, not the live one; the Draw that follows the key brings it up. The
  // old language is passed along because state_ already holds the new one.
  RedrawTexts(*under_, state_, from);
  Tell(PortChange::kLanguage);
}

void PortMenu::Tell(PortChange change) {
  if (host_ != nullptr) host_->Changed(change, choices_, state_.language);
}

void PortMenu::DrawItems() {
  Display& display = services_.display;
  const PortTexts& texts = PortTextsFor(state_.language);
  // `value` is only a view, so these two strings have to live until the loop ends.
  const std::string volume = std::to_string(choices_.volume_percent);
  const std::string scale =
      choices_.window_scale == 0 ? std::string("-") : std::to_string(choices_.window_scale);
  const auto yes_no = [&texts](bool yes) { return yes ? texts.yes : texts.no; };
  const std::span<const PortItem> items = page_ == Page::kPicture ? std::span<const PortItem>(kPicturePage)
                                                                  : std::span<const PortItem>(kMenuPage);
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::string_view value;
    switch (items[i]) {
      case PortItem::kLanguage: value = LanguageName(state_.language); break;
      case PortItem::kVolume: value = volume; break;
      case PortItem::kMute: value = yes_no(choices_.muted); break;
      case PortItem::kPauseWhenInactive: value = yes_no(choices_.pause_when_inactive); break;
      case PortItem::kRememberSettings: value = yes_no(choices_.remember_settings); break;
      case PortItem::kFullscreen: value = yes_no(choices_.fullscreen); break;
      case PortItem::kWindowScale: value = scale; break;
      case PortItem::kScaling: value = texts.scalings.at(static_cast<std::size_t>(choices_.scaling)); break;
      case PortItem::kAspect: value = texts.aspects.at(static_cast<std::size_t>(choices_.aspect)); break;
      default: break;
    }
    const float row = kFirstItemRow + static_cast<float>(i);
    const float colour = static_cast<int>(i) == cursor_ ? kSelectedColour : kItemColour;
    // Labels are looked up by the item's enum value, not by its place on the page: kFullscreen is
    // first on the picture's page but entry 8 of the texts.
    PrintAt(display, {row, kLabelColumn, colour, texts.items.at(static_cast<std::size_t>(items[i])), false});
    if (!value.empty()) PrintAt(display, {row, kValueColumn, colour, Padded(value), false});
  }
}

void PortMenu::Draw() {
  Display& display = services_.display;
  // Every Draw starts again from the saved screen, so nothing of the previous page or language
  // shows through.
  display.Restore(*under_);
  DrawBox(display);
  const PortTexts& texts = PortTextsFor(state_.language);
  if (page_ == Page::kKeys) {
    PrintAt(display, texts.keys_title);
    float row = kFirstItemRow;
    for (const KeyLine& line : texts.keys) {
      if (!line.key.empty()) PrintAt(display, {row, kKeyColumn, kKeysPageColour, line.key, false});
      if (!line.does.empty()) PrintAt(display, {row, kDoesColumn, kKeysPageColour, line.does, false});
      // The row advances for an empty line as well, which is how the blank entry sets the
      // gamepad's keys apart.
      row += 1;
    }
    PrintHint(display, texts.keys_hint);
    return;
  }
  PrintAt(display, page_ == Page::kPicture ? texts.picture_title : texts.title);
  DrawItems();
  for (const PlacedText& hint : texts.hints) PrintHint(display, hint);
}

}  // namespace bumba
