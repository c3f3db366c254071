// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/desktop_config.h"

namespace bumba::desktop {

/// The pictures folder named in the text of a user-dirs.dirs file (XDG_PICTURES_DIR="$HOME/..."
/// or an absolute path), $HOME expanded to `home`; empty when the file names none.
std::filesystem::path PicturesDirFromUserDirs(std::string_view text, std::string_view home);

/// Where screenshots go, best first: bumbarabanovka/ under $XDG_PICTURES_DIR, else under the
/// pictures folder of $XDG_CONFIG_HOME/user-dirs.dirs (or ~/.config's), else ~/Pictures/; and
/// last the current folder.
std::vector<std::filesystem::path> ScreenshotFolders(const EnvironmentLookup& env);

/// Where screenshots go, given the user's pictures folder (the XDG one, or the Pictures known folder
/// on Windows): bumbarabanovka/ in it, when it is known, and last the current folder.
std::vector<std::filesystem::path> ScreenshotFoldersIn(const std::filesystem::path& pictures);

/// The outcome of saving a screenshot.
struct SavedScreenshot {
  bool saved = false;
  std::filesystem::path path;  // the new file
  std::string error;           // why nothing was saved
};

/// Writes `png` as bumbarabanovka-NNN.png (the lowest free number) into the first folder that
/// takes it, making the folder if need be; never over an existing file.
SavedScreenshot SaveScreenshotFile(std::span<const std::uint8_t> png,
                                   const std::vector<std::filesystem::path>& folders);

}  // namespace bumba::desktop
