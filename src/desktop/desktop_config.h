// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/layout.h"
#include "portmenu/port_menu.h"
#include "shell/game_state.h"

namespace bumba::desktop {

using frontend::PixelRect;

/// Reads an environment variable: its value, or null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

/// What the window remembers between runs, and the player's own choices in the same file
/// (bumbarabanovka.ini: one `key=value` a line, `#` comments). None of it changes the game.
/// The Settings screen's choices as the file keeps them (the game's own values: tank 1-3, shell 1-4,
/// fence 1-3, sound 1 on or 2 off).
struct RememberedGame {
  int tank = 1;
  int shell = 1;
  int fence = 1;
  int sound = 1;
  friend bool operator==(const RememberedGame&, const RememberedGame&) = default;
};

struct DesktopConfig {
  std::optional<PixelRect> window;  // the window's place and size when it was last a window
  bool fullscreen = false;
  int volume_percent = 100;                // 0 plays nothing
  bool freeze_when_inactive = false;       // the file's pause_when_inactive
  Language language = Language::kRussian;  // of the game's texts
  bool muted = false;                      // nothing sounds, whatever the volume
  bool remember_settings = true;           // the Settings screen's choices are kept in `game`
  RememberedGame game{};
  frontend::PictureFit fit{};  // how the picture fills the window
  friend bool operator==(const DesktopConfig&, const DesktopConfig&) = default;
};

/// The result of reading the file: its settings, or the defaults and what was wrong with it. A
/// file with a problem is never written: it stays for its owner to mend.
struct LoadedConfig {
  DesktopConfig config{};
  std::string problem;                // empty when the file was read (or there was none)
  bool unreadable = false;            // the problem is that it could not be read at all
  std::string text;                   // the file as it was read, to keep what the game does not own
  std::vector<std::string> warnings;  // lines whose value was not understood: the default holds
};

/// The settings in a file's text (a UTF-8 byte order mark skipped); a malformed line or an
/// out-of-range value makes the whole file count as broken (the defaults and the problem are
/// returned). Unknown keys are passed over. A value that is no value of its key for the keys of
/// the port's menu and the Settings screen (mute, remember_settings, tank, shell, fence, sound,
/// scaling, aspect) is
/// one warning naming the line and the default, which it keeps; the rest of the file counts.
LoadedConfig ParseDesktopConfig(std::string_view text);

/// The file's text for some settings. With the text of the file as it was, every line the game
/// does not own stays as it is, in its place (comments, blank lines, unknown keys, a byte order
/// mark), a line of the game's stays as written while its value is unchanged and takes the new
/// value otherwise, and the game's keys that were missing are appended. A file written from nothing
/// lists every key with a comment saying what it does and its values.
std::string FormatDesktopConfig(const DesktopConfig& config, std::string_view original = {});

/// Where the file is: $XDG_CONFIG_HOME/bumbarabanovka/bumbarabanovka.ini, else under
/// $HOME/.config; empty when neither variable is set.
std::filesystem::path DesktopConfigPath(const EnvironmentLookup& env);

/// The file in a folder of settings: `settings`/bumbarabanovka/bumbarabanovka.ini ($XDG_CONFIG_HOME,
/// or %APPDATA% on Windows); empty when `settings` is.
std::filesystem::path ConfigPathIn(const std::filesystem::path& settings);

/// Reads the file (a regular file of at most files::kSmallFileBytes, never waited on); a missing
/// one gives the defaults with no problem.
LoadedConfig LoadDesktopConfig(const std::filesystem::path& path);

/// Removes what a game killed while it saved the file left beside it (its temporaries), under the
/// settings' lock; a game does it as it starts. Nothing happens when the folder is not there.
void SweepDesktopConfig(const std::filesystem::path& path);

/// The file that stands for the settings file's lock: `.NAME.lock` beside it (beside the file a
/// link leads to).
std::filesystem::path DesktopConfigLockPath(const std::filesystem::path& path);

/// Saves what the game changed in its settings, and only that: under the settings' lock
/// (DesktopConfigLockPath), the file is read again as it is now and each of the game's keys whose
/// value differs between `before` (what the game started with, or saved last) and `after` takes
/// its new value; every other line, written meanwhile by hand or by another window, stays. The
/// file is written whole or not at all, its folder made, a link followed, its mode kept; nothing
/// is written when nothing changes (a missing or empty file is written whole). A file that is broken or
/// unreadable now is left as it is. False (and `error`) if the changes could not be saved.
bool SaveDesktopChanges(const std::filesystem::path& path, const DesktopConfig& before,
                        const DesktopConfig& after, std::string* error = nullptr);

}  // namespace bumba::desktop
