// SPDX-License-Identifier: MIT
#pragma once

// The port's own menu, on F10 over whatever the game shows: the language of the texts, the sound,
// the window's manners, whether the game's settings are kept, and a page of every key. It draws in
// the game's own look (its screen, font, code page and palette) and puts the picture back when it
// closes; the game beneath stands still meanwhile and never sees a key of it.

#include <cstdint>
#include <memory>

#include "services/display.h"
#include "services/services.h"
#include "shell/game_state.h"

namespace bumba {

/// How the picture fills the window: the sharp scaling of today to the largest rectangle of its
/// aspect, whole multiples of every pixel only (black borders), or all of the window.
enum class PortScaling : std::uint8_t { kSharp, kWhole, kFill };
/// The picture's shape: 4:3 as the game was made for, or square pixels (320 x 200 as 8:5).
enum class PortAspect : std::uint8_t { kFourThree, kSquare };

/// The port's own choices, which its menu shows and changes; none of them is the game's.
struct PortChoices {
  int volume_percent = 100;          // 0 (silent) to 100
  bool muted = false;                // nothing sounds, whatever the volume
  bool pause_when_inactive = false;  // the game stands still while its window lacks the focus
  bool remember_settings = true;     // the Settings screen's choices are kept across starts
  bool fullscreen = false;
  int window_scale = 0;   // the window's size as a multiple of 320 x 240; 0 where there is none
  int largest_scale = 0;  // the largest that fits the desktop
  PortScaling scaling = PortScaling::kSharp;
  PortAspect aspect = PortAspect::kFourThree;
  friend bool operator==(const PortChoices&, const PortChoices&) = default;
};

/// The volume's step in the menu, and its loudest.
inline constexpr int kVolumeStep = 10;
inline constexpr int kLoudestVolume = 100;

/// What the player has just changed in the menu.
enum class PortChange : std::uint8_t {
  kLanguage,
  kVolume,
  kMute,
  kPauseWhenInactive,
  kRememberSettings,
  kFullscreen,
  kWindowScale,
  kScaling,
  kAspect,
};

/// The front-end under the menu: it applies and keeps each choice the moment it is made.
class PortHost {
 public:
  virtual ~PortHost() = default;
  /// `change` was just made; `choices` and `language` are what holds from now on.
  virtual void Changed(PortChange change, const PortChoices& choices, Language language) = 0;
  /// As the menu opens: what may have changed since by other ways (a key, a button) goes into
  /// `choices`.
  virtual void Refresh(PortChoices& /*choices*/) {}
};

/// Every item of the menu's pages: the menu's own, top to bottom, then the picture's.
enum class PortItem : std::uint8_t {
  kLanguage,
  kVolume,
  kMute,
  kPicture,
  kPauseWhenInactive,
  kRememberSettings,
  kKeys,
  kBack,
  kFullscreen,
  kWindowScale,
  kScaling,
  kAspect,
  kPictureBack,
};
inline constexpr int kPortItems = 13;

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
  enum class Page : std::uint8_t { kMenu, kPicture, kKeys };
  /// Acts on one key; false when the menu closes.
  bool OnKey(const KeyCode& key);
  bool OnMenuKey(const KeyCode& key);
  /// The item under the cursor.
  [[nodiscard]] PortItem Item() const;
  void ChangeVolume(int step, bool wrap);
  void ChangeScale(int step, bool wrap);
  void Toggle(bool& choice, PortChange change);
  void DrawItems();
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
  std::unique_ptr<Display> under_ = std::make_unique<Display>();  // what it covers, as the game left it
  Page page_ = Page::kMenu;
  int cursor_ = 0;  // the item under the cursor, from 0
};

}  // namespace bumba
