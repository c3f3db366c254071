// SPDX-License-Identifier: MIT
#include "desktop/desktop_config.h"

#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "cli/whole_number.h"
#include "desktop/options.h"
#include "image/atomic_file.h"

namespace bumba::desktop {
namespace {

constexpr int kMaxVolume = 100;
constexpr int kMaxCoordinate = 1'000'000;  // far beyond any desktop: anything past it is garbage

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
  if (key == "pause_when_inactive") return set_flag(config.pause_when_inactive);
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

}  // namespace

LoadedConfig ParseDesktopConfig(std::string_view text) {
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
      return Broken(line_number, "bad value for " + std::string(key) + ": " + std::string(value));
    }
  }
  if (window.x && window.y && window.w && window.h) {
    loaded.config.window = PixelRect{*window.x, *window.y, *window.w, *window.h};
  }
  return loaded;
}

std::string FormatDesktopConfig(const DesktopConfig& config) {
  std::ostringstream out;
  out << "# bumbarabanovka: the window as it was left, and the player's choices\n";
  if (config.window) {
    out << "window_x=" << config.window->x << "\nwindow_y=" << config.window->y
        << "\nwindow_width=" << config.window->w << "\nwindow_height=" << config.window->h << "\n";
  }
  out << "fullscreen=" << (config.fullscreen ? 1 : 0) << "\n";
  out << "volume=" << config.volume_percent << "\n";
  out << "pause_when_inactive=" << (config.pause_when_inactive ? 1 : 0) << "\n";
  return out.str();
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
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return ParseDesktopConfig(text.str());
}

bool SaveDesktopConfig(const std::filesystem::path& path, const DesktopConfig& config) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  AtomicFile file(path.string());
  if (file.file() == nullptr) return false;
  const std::string text = FormatDesktopConfig(config);
  std::fwrite(text.data(), 1, text.size(), file.file());
  return file.Commit();
}

}  // namespace bumba::desktop
