// SPDX-License-Identifier: MIT
#include "desktop/desktop_config.h"

#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/whole_number.h"
#include "desktop/options.h"
#include "files/escape.h"
#include "files/files.h"
#include "shell/texts.h"

namespace bumba::desktop {
namespace {

constexpr int kMaxVolume = 100;
constexpr int kMaxCoordinate = 1'000'000;  // far beyond any desktop: anything past it is garbage
constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The window's place and size, partly read.
struct WindowFields {
  std::optional<int> x, y, w, h;
};

// Applies one known key; false when its value is not acceptable.
bool Apply(std::string_view key, std::string_view value, DesktopConfig& config, WindowFields& window,
           bool& known) {
  known = true;
  const auto set_int = [&](std::optional<int>& field, int low, int high) {
    field = cli::ParseWholeNumber(value, low, high);
    return field.has_value();
  };
  const auto set_flag = [&](bool& field) {
    const std::optional<int> flag = cli::ParseWholeNumber(value, 0, 1);
    if (flag) field = *flag == 1;
    return flag.has_value();
  };
  if (key == "window_x") return set_int(window.x, -kMaxCoordinate, kMaxCoordinate);
  if (key == "window_y") return set_int(window.y, -kMaxCoordinate, kMaxCoordinate);
  if (key == "window_width") return set_int(window.w, 1, kMaxCoordinate);
  if (key == "window_height") return set_int(window.h, 1, kMaxCoordinate);
  if (key == "fullscreen") return set_flag(config.fullscreen);
  if (key == "pause_when_inactive") return set_flag(config.freeze_when_inactive);
  if (key == "language") {
    const std::optional<Language> language = ParseLanguage(value);
    if (language) config.language = *language;
    return language.has_value();
  }
  if (key == "volume") {
    std::optional<int> volume;
    if (!set_int(volume, 0, kMaxVolume)) return false;
    config.volume_percent = *volume;
    return true;
  }
  known = false;
  return true;
}

LoadedConfig Broken(int line_number, const std::string& what) {
  LoadedConfig loaded;
  loaded.problem = "line " + std::to_string(line_number) + ": " + what;
  return loaded;
}

/// The keys the game writes and their values now, in the order a new file lists them.
std::vector<std::pair<std::string_view, int>> OwnedValues(const DesktopConfig& config) {
  std::vector<std::pair<std::string_view, int>> owned;
  if (config.window) {
    owned = {{"window_x", config.window->x},
             {"window_y", config.window->y},
             {"window_width", config.window->w},
             {"window_height", config.window->h}};
  }
  owned.emplace_back("fullscreen", config.fullscreen ? 1 : 0);
  owned.emplace_back("volume", config.volume_percent);
  owned.emplace_back("pause_when_inactive", config.freeze_when_inactive ? 1 : 0);
  return owned;
}

/// One line of the file as it goes back: itself, or the game's key with its new value.
std::string_view KeptLine(std::string_view line, std::vector<std::pair<std::string_view, int>>& owned,
                          std::vector<bool>& seen, std::string& replaced) {
  const std::string_view content = Trim(line);
  const std::size_t equals = content.find('=');
  if (content.empty() || content.front() == '#' || equals == std::string_view::npos) return line;
  const std::string_view key = Trim(content.substr(0, equals));
  for (std::size_t i = 0; i < owned.size(); ++i) {
    if (owned[i].first != key) continue;
    seen[i] = true;
    const std::string_view value = Trim(content.substr(equals + 1));
    if (cli::ParseWholeNumber(value, owned[i].second, owned[i].second)) return line;
    replaced = std::string(key).append("=").append(std::to_string(owned[i].second));
    if (line.ends_with('\r')) replaced.push_back('\r');  // the file's own line ends
    return replaced;
  }
  return line;
}

/// The settings as they are now in the file, with each setting that the game changed from
/// `before` to `after` taken from `after`.
DesktopConfig Merged(DesktopConfig now, const DesktopConfig& before, const DesktopConfig& after) {
  if (before.window != after.window) now.window = after.window;
  if (before.fullscreen != after.fullscreen) now.fullscreen = after.fullscreen;
  if (before.volume_percent != after.volume_percent) now.volume_percent = after.volume_percent;
  if (before.freeze_when_inactive != after.freeze_when_inactive) {
    now.freeze_when_inactive = after.freeze_when_inactive;
  }
  if (before.language != after.language) now.language = after.language;
  return now;
}

}  // namespace

LoadedConfig ParseDesktopConfig(std::string_view text) {
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  LoadedConfig loaded;
  WindowFields window;
  int line_number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line_number;
    if (line.empty() || line.front() == '#') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return Broken(line_number, "not key=value");
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    bool known = false;
    if (!Apply(key, value, loaded.config, window, known)) {
      return Broken(line_number, "bad value for " + Escaped(key) + ": " + Escaped(value));
    }
  }
  if (window.x && window.y && window.w && window.h) {
    loaded.config.window = PixelRect{*window.x, *window.y, *window.w, *window.h};
  }
  return loaded;
}

std::string FormatDesktopConfig(const DesktopConfig& config, std::string_view original) {
  std::vector<std::pair<std::string_view, int>> owned = OwnedValues(config);
  std::vector<bool> seen(owned.size(), false);
  std::string out;
  if (original.empty()) out = "# bumbarabanovka: the window as it was left, and the player's choices\n";
  if (original.starts_with(kBom)) {
    out.append(kBom);
    original.remove_prefix(kBom.size());
  }
  std::string replaced;
  while (!original.empty()) {
    const std::size_t end = original.find('\n');
    out.append(KeptLine(original.substr(0, end), owned, seen, replaced));
    if (end == std::string_view::npos) break;
    out.push_back('\n');
    original.remove_prefix(end + 1);
  }
  if (!original.empty() && !out.ends_with('\n')) out.push_back('\n');  // a last line without its end
  for (std::size_t i = 0; i < owned.size(); ++i) {
    if (!seen[i]) out.append(owned[i].first).append("=").append(std::to_string(owned[i].second)).append("\n");
  }
  return out;
}

std::filesystem::path DesktopConfigPath(const EnvironmentLookup& env) {
  const char* config_home = env("XDG_CONFIG_HOME");
  std::filesystem::path base;
  if (config_home != nullptr && *config_home == '/') {  // relative ones are to be ignored
    base = config_home;
  } else if (const char* home = env("HOME"); home != nullptr && *home != '\0') {
    base = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  return ConfigPathIn(base);
}

std::filesystem::path ConfigPathIn(const std::filesystem::path& settings) {
  if (settings.empty()) return {};
  return settings / "bumbarabanovka" / "bumbarabanovka.ini";
}

LoadedConfig LoadDesktopConfig(const std::filesystem::path& path) {
  const files::ReadResult read = files::ReadRegularFile(path, files::kSmallFileBytes);
  LoadedConfig loaded;
  if (read.status == files::ReadStatus::kMissing) return loaded;
  if (read.status == files::ReadStatus::kFailed) {
    loaded.problem = read.error;
    loaded.unreadable = true;
    return loaded;
  }
  std::string text = read.had_bom ? std::string(kBom) : std::string();
  text.append(read.text);
  loaded = ParseDesktopConfig(text);
  loaded.text = std::move(text);
  return loaded;
}

std::filesystem::path DesktopConfigLockPath(const std::filesystem::path& path) {
  std::filesystem::path lock = path;
  return lock.replace_filename(std::filesystem::path(".").concat(path.filename().native()).concat(".lock"));
}

bool SaveDesktopChanges(const std::filesystem::path& path, const DesktopConfig& before,
                        const DesktopConfig& after, std::string* error) {
  std::string why;
  std::error_code made;
  std::filesystem::create_directories(path.parent_path(), made);
  const std::unique_ptr<files::FileLock> lock =
      files::FileLock::Take(DesktopConfigLockPath(files::FollowLinks(path)), why);
  bool saved = lock != nullptr;
  if (saved) {
    const LoadedConfig now = LoadDesktopConfig(path);
    const DesktopConfig merged = Merged(now.config, before, after);
    if (!now.problem.empty()) {
      why = now.unreadable ? now.problem : "it is broken now (" + now.problem + "); left as it is";
      saved = false;
    } else if (merged != now.config || now.text.empty()) {  // a missing file is written whole
      saved = files::WriteWholeFile(path, FormatDesktopConfig(merged, now.text), why);
    }
  }
  if (error != nullptr) *error = why;
  return saved;
}

}  // namespace bumba::desktop
