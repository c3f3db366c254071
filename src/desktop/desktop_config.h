// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/layout.h"
#include "shell/game_state.h"

namespace bumba::desktop {

using frontend::PixelRect;

/// Reads an environment variable: its value, or null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

/// What the window remembers between runs, and the player's own choices in the same file
/// (bumbarabanovka.ini: one `key=value` a line, `#` comments). None of it changes the game.
struct DesktopConfig {
  std::optional<PixelRect> window;  // the window's place and size when it was last a window
  bool fullscreen = false;
  int volume_percent = 100;                // 0 plays nothing
  bool freeze_when_inactive = false;       // the file's pause_when_inactive
  Language language = Language::kRussian;  // of the game's texts
  friend bool operator==(const DesktopConfig&, const DesktopConfig&) = default;
};

/// The result of reading the file: its settings, or the defaults and what was wrong with it. A
/// file with a problem is never written: it stays for its owner to mend.
struct LoadedConfig {
  DesktopConfig config{};
  std::string problem;      // empty when the file was read (or there was none)
  bool unreadable = false;  // the problem is that it could not be read at all
  std::string text;         // the file as it was read, to keep what the game does not own
};

/// The settings in a file's text (a UTF-8 byte order mark skipped); a malformed line or an
/// out-of-range value makes the whole file count as broken (the defaults and the problem are
/// returned). Unknown keys are passed over.
LoadedConfig ParseDesktopConfig(std::string_view text);

/// The file's text for some settings. With the text of the file as it was, every line the game
/// does not own stays as it is, in its place (comments, blank lines, unknown keys, a byte order
/// mark), a line of the game's stays as written while its value is unchanged and takes the new
/// value otherwise, and the game's keys that were missing are appended.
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

/// Writes the file whole or not at all (FormatDesktopConfig over `original`, the text it was read
/// with), making its folder; a link is followed and the file keeps its mode. False (and `error`)
/// if it could not be written.
bool SaveDesktopConfig(const std::filesystem::path& path, const DesktopConfig& config,
                       std::string_view original = {}, std::string* error = nullptr);

}  // namespace bumba::desktop
