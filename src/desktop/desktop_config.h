// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/layout.h"

namespace bumba::desktop {

using frontend::PixelRect;

/// Reads an environment variable: its value, or null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

/// What the window remembers between runs, and the player's own choices in the same file
/// (bumbarabanovka.ini: one `key=value` a line, `#` comments). None of it changes the game.
struct DesktopConfig {
  std::optional<PixelRect> window;  // the window's place and size when it was last a window
  bool fullscreen = false;
  int volume_percent = 100;  // 0 plays nothing
  bool pause_when_inactive = false;
  friend bool operator==(const DesktopConfig&, const DesktopConfig&) = default;
};

/// The result of reading the file: its settings, or the defaults and what was wrong with it.
struct LoadedConfig {
  DesktopConfig config{};
  std::string problem;  // empty when the file was read (or there was none)
};

/// The settings in a file's text; a malformed line or an out-of-range value makes the whole file
/// count as broken (the defaults and the problem are returned). Unknown keys are passed over.
LoadedConfig ParseDesktopConfig(std::string_view text);

/// The file's text for some settings.
std::string FormatDesktopConfig(const DesktopConfig& config);

/// Where the file is: $XDG_CONFIG_HOME/bumbarabanovka/bumbarabanovka.ini, else under
/// $HOME/.config; empty when neither variable is set.
std::filesystem::path DesktopConfigPath(const EnvironmentLookup& env);

/// The file in a folder of settings: `settings`/bumbarabanovka/bumbarabanovka.ini ($XDG_CONFIG_HOME,
/// or %APPDATA% on Windows); empty when `settings` is.
std::filesystem::path ConfigPathIn(const std::filesystem::path& settings);

/// Reads the file; a missing one gives the defaults with no problem.
LoadedConfig LoadDesktopConfig(const std::filesystem::path& path);

/// Writes the file whole or not at all, making its folder; false if it could not be written.
bool SaveDesktopConfig(const std::filesystem::path& path, const DesktopConfig& config);

}  // namespace bumba::desktop
