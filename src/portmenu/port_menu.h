// SPDX-License-Identifier: MIT
#pragma once

// The port's own menu, on F10 over whatever the game shows: the language of the texts, the sound,
// the window's manners, whether the game's settings are kept, and a page of every key. It draws in
// the game's own look (its screen, font, code page and palette) and puts the picture back when it
// closes; the game beneath stands still meanwhile and never sees a key of it.

#include <cstdint>

#include "services/display.h"
#include "services/services.h"
#include "shell/game_state.h"

namespace bumba {

/// The port's own choices, which its menu shows and changes; none of them is the game's.
struct PortChoices {
  int volume_percent = 100;          // 0 (silent) to 100
  bool muted = false;                // nothing sounds, whatever the volume
  bool pause_when_inactive = false;  // the game stands still while its window lacks the focus
  bool remember_settings = true;     // the Settings screen's choices are kept across starts
  friend bool operator==(const PortChoices&, const PortChoices&) = default;
};

/// The volume's step in the menu, and its loudest.
inline constexpr int kVolumeStep = 10;
inline constexpr int kLoudestVolume = 100;

/// What the player has just changed in the menu.
enum class PortChange : std::uint8_t { kLanguage, kVolume, kMute, kPauseWhenInactive, kRememberSettings };

/// The front-end under the menu: it applies and keeps each choice the moment it is made.
class PortHost {
 public:
  virtual ~PortHost() = default;
  /// `change` was just made; `choices` and `language` are what holds from now on.
  virtual void Changed(PortChange change, const PortChoices& choices, Language language) = 0;
};

/// The items of the menu's page, top to bottom.
enum class PortItem : std::uint8_t {
  kLanguage,
  kVolume,
  kMute,
  kPauseWhenInactive,
  kRememberSettings,
  kKeys,
  kBack,
};
inline constexpr int kPortItems = 7;

/// The menu over one game: F10 at a poll of the graphics screen opens it (Install), the cursor
/// keys move and change, Enter changes or chooses, Esc (or F10) closes it.
class PortMenu {
 public:
  /// A menu over the game of `services` and `state`, starting from `choices`; `host` (may be null)
  /// is told of every change. Both outlive the menu.
  PortMenu(Services& services, GameState& state, PortChoices choices, PortHost* host = nullptr);
  PortMenu(const PortMenu&) = delete;
  PortMenu& operator=(const PortMenu&) = delete;
  ~PortMenu();

  /// Makes F10 open this menu at the game's polls.
  void Install();
  /// Shows the menu over the screen and runs it until it closes; the screen is then as it was,
  /// its texts in the language chosen.
  void Run();
  /// The choices as they stand.
  [[nodiscard]] const PortChoices& choices() const { return choices_; }

 private:
  enum class Page : std::uint8_t { kMenu, kKeys };
  /// Acts on one key; false when the menu closes.
  bool OnKey(const KeyCode& key);
  bool OnMenuKey(const KeyCode& key);
  /// Changes the item under the cursor one step up (+1) or down (-1); `wrap` from the last value
  /// to the first (Enter) rather than stop there (the cursor keys).
  void Change(int step, bool wrap);
  void SwitchLanguage();
  void Tell(PortChange change);
  void Draw();

  Services& services_;
  GameState& state_;
  PortChoices choices_;
  PortHost* host_ = nullptr;
  Display under_{};  // what the menu covers, as the game left it
  Page page_ = Page::kMenu;
  int cursor_ = 0;  // the item under the cursor, from 0
};

}  // namespace bumba
