// SPDX-License-Identifier: MIT
#include "desktop/screenshot_files.h"

#include <cstdio>
#include <system_error>

#include "files/files.h"

namespace bumba::desktop {
namespace {

// Names are padded to three digits, so they run from 001 to 999 and then from 1000 to 9999.
constexpr int kMaxScreenshots = 9999;
constexpr std::string_view kFolderName = "bumbarabanovka";

/// The file's text; empty when there is none or it is not a regular file (never waited on).
std::string ReadText(const std::filesystem::path& path) {
  // The read's status is dropped: a file that cannot be read looks like an empty one, and
  // ScreenshotFolders falls back to ~/Pictures.
  return files::ReadRegularFile(path, files::kSmallFileBytes).text;
}

std::string_view TrimLine(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  // The carriage return goes too, so the closing quote comes last even on a line that ends in CR
  // LF.
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  return line;
}

}  // namespace

std::filesystem::path PicturesDirFromUserDirs(std::string_view text, std::string_view home) {
  std::filesystem::path found;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = TrimLine(text.substr(0, end));
    // The last line may lack a newline; npos + 1 would wrap to 0, remove nothing and keep the loop
    // going for ever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    if (!line.starts_with(kKey)) continue;
    line.remove_prefix(kKey.size());
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (line.size() < 2 || line.front() != '"' || line.back() != '"') continue;
    line = line.substr(1, line.size() - 2);
    if (line.starts_with("$HOME")) {
      const std::string_view rest = line.substr(5);
      // $HOMEPICS is another name, not $HOME with a tail. With home as /home/u, $HOME/Pics gives
      // /home/u/Pics.
      if (!rest.empty() && rest.front() != '/') continue;
      if (home.empty()) continue;
      found = std::filesystem::path(std::string(home) + std::string(rest));
    } else if (line.starts_with("/")) {
      found = std::filesystem::path(line);
    }
  }
  return found;  // the last line that names it counts
}

std::vector<std::filesystem::path> ScreenshotFolders(const EnvironmentLookup& env) {
  const char* home_variable = env("HOME");
  const std::string home = home_variable != nullptr ? home_variable : "";
  std::filesystem::path pictures;
  // Only an absolute path counts; a relative or empty value is treated as unset.
  if (const char* named = env("XDG_PICTURES_DIR"); named != nullptr && *named == '/') {
    pictures = named;
  } else {
    const char* config_home = env("XDG_CONFIG_HOME");
    std::filesystem::path user_dirs;
    if (config_home != nullptr && *config_home == '/') {
      user_dirs = std::filesystem::path(config_home) / "user-dirs.dirs";
    } else if (!home.empty()) {
      user_dirs = std::filesystem::path(home) / ".config" / "user-dirs.dirs";
    }
    if (!user_dirs.empty()) pictures = PicturesDirFromUserDirs(ReadText(user_dirs), home);
    if (pictures.empty() && !home.empty()) pictures = std::filesystem::path(home) / "Pictures";
  }
  return ScreenshotFoldersIn(pictures);
}

std::vector<std::filesystem::path> ScreenshotFoldersIn(const std::filesystem::path& pictures) {
  std::vector<std::filesystem::path> folders;
  if (!pictures.empty()) folders.push_back(pictures / kFolderName);
  // Added whether or not pictures is known, so the list is never empty.
  folders.emplace_back(".");
  return folders;
}

SavedScreenshot SaveScreenshotFile(std::span<const std::uint8_t> png,
                                   const std::vector<std::filesystem::path>& folders) {
  SavedScreenshot result;
  for (const std::filesystem::path& folder : folders) {
    std::error_code made;
    // A failure is not checked here: if the folder is still missing, the write below fails and
    // gives the reason.
    std::filesystem::create_directories(folder, made);
    bool full = true;
    for (int number = 1; number <= kMaxScreenshots; ++number) {
      char name[32];
      std::snprintf(name, sizeof name, "bumbarabanovka-%03d.png", number);
      const std::filesystem::path path = folder / name;
      std::string why;
      // The write itself tells whether the name is taken, so there is no separate look beforehand.
      const files::NewFile written = files::WriteNewFile(path, png, why);
      if (written == files::NewFile::kTaken) continue;
      if (written == files::NewFile::kWritten) {
        result.saved = true;
        result.path = path;
        // Clears the reason left by an earlier folder that failed.
        result.error.clear();
        return result;
      }
      result.error = folder.string() + ": " + why;
      full = false;
      break;  // this folder takes nothing: try the next
    }
    // Still true only when every number was taken. Each failing folder replaces the error, so the
    // last one's reason is returned.
    if (full) result.error = folder.string() + ": every name is taken";
  }
  return result;
}

}  // namespace bumba::desktop
