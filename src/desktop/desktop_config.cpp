// SPDX-License-Identifier: MIT
#include "desktop/desktop_config.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/whole_number.h"
#include "desktop/options.h"
#include "files/files.h"
#include "services/escape.h"
#include "shell/texts.h"

namespace bumba::desktop {
namespace {

// Reads the settings text into a DesktopConfig and writes changes back without disturbing lines
// that are not the game's. Parsing sends each key first to the forgiving choice keys, where a bad
// value is a warning, then to the strict ones, where it breaks the file. Saving takes the lock,
// loads the file afresh, merges in what differs between two snapshots and formats the result over
// the text just read. OwnedValues and the parser must agree on key names and value forms, or a
// saved file would not read back.
constexpr int kMaxVolume = 100;
constexpr int kMaxCoordinate = 1'000'000;  // far beyond any desktop: anything past it is garbage
constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
  // The carriage return counts as blank so that files with CRLF line ends parse; the newline is
  // not needed, since callers cut the text at it first.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The window's place and size, partly read.
struct WindowFields {
  // Each stays empty until its line is read, so the parser can tell a missing coordinate from a
  // zero one.
  std::optional<int> x, y, w, h;
};

// Applies one known key; false when its value is not acceptable.
bool Apply(std::string_view key, std::string_view value, DesktopConfig& config, WindowFields& window,
           bool& known) {
  known = true;
  const auto set_int = [&](std::optional<int>& field, int low, int high) {
    // A failed parse empties the field, but the false returned with it makes the whole file count
    // as broken, so no half-read window is used.
    field = cli::ParseWholeNumber(value, low, high);
    return field.has_value();
  };
  const auto set_flag = [&](bool& field) {
    // Only the numbers 0 and 1 pass; `yes`, `true` or an empty value is refused.
    const std::optional<int> flag = cli::ParseWholeNumber(value, 0, 1);
    if (flag) field = *flag == 1;
    return flag.has_value();
  };
  // Positions may be negative, as on a monitor to the left of or above the main one; sizes start
  // at 1.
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
    // The number goes through a local optional because volume_percent is a plain int: 0 to 100 is
    // stored, 101 is refused and leaves the config untouched.
    std::optional<int> volume;
    if (!set_int(volume, 0, kMaxVolume)) return false;
    config.volume_percent = *volume;
    return true;
  }
  known = false;
  // An unknown key is a success, so a file holding keys this code does not know still loads.
  return true;
}

/// A key of the port's menu or the Settings screen: where it lives (a flag, or a setting of the
/// game), its range in the file and the default a warning names.
struct ChoiceKey {
  std::string_view key;
  // In each row of the table one of the two member pointers is set and the other is null;
  // ApplyChoice writes through the one that is set.
  bool DesktopConfig::*flag = nullptr;
  int RememberedGame::*game = nullptr;
  int low = 0;
  int high = 1;
  int fallback = 0;
};

// The last number of a row is only text for the warning. The default that really holds is the
// member initializer in DesktopConfig or RememberedGame, so the two must be changed together; for
// sound it is in the file's form, 1 or 0.
constexpr std::array<ChoiceKey, 6> kChoiceKeys = {{
    {"mute", &DesktopConfig::muted, nullptr, 0, 1, 0},
    {"remember_settings", &DesktopConfig::remember_settings, nullptr, 0, 1, 1},
    {"tank", nullptr, &RememberedGame::tank, 1, 3, 1},
    {"shell", nullptr, &RememberedGame::shell, 1, 4, 1},
    {"fence", nullptr, &RememberedGame::fence, 1, 3, 1},
    {"sound", nullptr, &RememberedGame::sound, 0, 1, 1},
}};

/// The file's sound: 1 on, 0 off; the game's: 1 on, 2 off.
int FileSound(int game_sound) { return game_sound == 1 ? 1 : 0; }
// The way back from FileSound: 1 stays 1 and 0 becomes 2.
int GameSound(int file_sound) { return file_sound == 1 ? 1 : 2; }

/// The words the file writes for the picture's scaling and aspect, in the order of their enums.
constexpr std::array<std::string_view, 3> kScalingWords = {"sharp", "whole", "fill"};
constexpr std::array<std::string_view, 2> kAspectWords = {"4:3", "8:5"};

/// The place of `value` among `words`, if it is one of them.
template <std::size_t N>
std::optional<std::size_t> WordIndex(const std::array<std::string_view, N>& words, std::string_view value) {
  for (std::size_t i = 0; i < N; ++i) {
    if (words.at(i) == value) return i;
  }
  return std::nullopt;
}

/// Applies the picture's scaling or aspect; false when `key` is neither.
bool ApplyFit(std::string_view key, std::string_view value, int line_number, DesktopConfig& config,
              std::vector<std::string>& warnings) {
  const bool scaling = key == "scaling";
  if (!scaling && key != "aspect") return false;
  // The index doubles as the enum's value: `scaling=whole` finds 1, which is cast to PortScaling
  // below. Reordering the words or the enum alone would change what existing files mean.
  const std::optional<std::size_t> index =
      scaling ? WordIndex(kScalingWords, value) : WordIndex(kAspectWords, value);
  if (!index) {
    warnings.push_back("line " + std::to_string(line_number) + ": " + Escaped(key) + "=" + Escaped(value) +
                       " is not " + (scaling ? "sharp, whole or fill; sharp" : "4:3 or 8:5; 4:3") +
                       " (the default) holds");
  } else if (scaling) {
    config.fit.scaling = static_cast<PortScaling>(*index);
  } else {
    config.fit.aspect = static_cast<PortAspect>(*index);
  }
  // A refused word also returns true: the key was recognised, and passing it on would only search
  // the other tables in vain.
  return true;
}

/// Applies a key of the port's choices; false when it is none of them. A value out of its range
/// leaves the default and says so in `warnings`.
bool ApplyChoice(std::string_view key, std::string_view value, int line_number, DesktopConfig& config,
                 std::vector<std::string>& warnings) {
  if (ApplyFit(key, value, line_number, config, warnings)) return true;
  for (const ChoiceKey& choice : kChoiceKeys) {
    if (choice.key != key) continue;
    const std::optional<int> number = cli::ParseWholeNumber(value, choice.low, choice.high);
    if (!number) {
      warnings.push_back("line " + std::to_string(line_number) + ": " + Escaped(key) + "=" + Escaped(value) +
                         " is not " + std::to_string(choice.low) + "-" + std::to_string(choice.high) + "; " +
                         std::to_string(choice.fallback) + " (the default) holds");
      return true;
    }
    if (choice.flag != nullptr) config.*choice.flag = *number == 1;
    // Sound is the one choice whose file value differs from the game's, so it alone is translated:
    // `sound=0` is stored as 2.
    if (choice.game != nullptr) config.game.*choice.game = key == "sound" ? GameSound(*number) : *number;
    return true;
  }
  return false;
}

LoadedConfig Broken(int line_number, const std::string& what) {
  // Starts from a fresh result, so settings and warnings gathered from earlier lines are dropped
  // and the caller gets plain defaults with the problem.
  LoadedConfig loaded;
  loaded.problem = "line " + std::to_string(line_number) + ": " + what;
  return loaded;
}

/// A key the game writes: its value now (a whole number, or a language's code), and the comment
/// a new file gives it.
struct OwnedKey {
  // Picks how SameValue compares: numbers by value, languages by what they parse to, words letter
  // for letter.
  enum class Kind : std::uint8_t { kNumber, kLanguage, kWord };
  std::string_view key;
  std::string value;
  Kind kind = Kind::kNumber;
  std::string_view comment;
};

/// True when a line's `written` value is `owned`'s.
bool SameValue(const OwnedKey& owned, std::string_view written) {
  if (owned.kind == OwnedKey::Kind::kWord) return written == owned.value;
  if (owned.kind == OwnedKey::Kind::kLanguage) {
    // Compared through the parsed language, so any spelling ParseLanguage takes for the same
    // language may stay as written.
    const std::optional<Language> language = ParseLanguage(written);
    return language && LanguageCode(*language) == owned.value;
  }
  // Cannot throw: a kNumber value was made by std::to_string from an int.
  const int value = std::stoi(owned.value);
  // The range is the single number itself, so a hand-written `050` equals 50 and its line is kept.
  return cli::ParseWholeNumber(written, value, value).has_value();
}

/// The keys the game writes and their values now, in the order a new file lists them.
std::vector<OwnedKey> OwnedValues(const DesktopConfig& config) {
  std::vector<OwnedKey> owned;
  const auto add = [&owned](std::string_view key, int value, std::string_view comment) {
    owned.push_back({key, std::to_string(value), OwnedKey::Kind::kNumber, comment});
  };
  // Without a remembered window these four keys are not owned at all, so any such lines in the
  // file pass through unchanged.
  if (config.window) {
    add("window_x", config.window->x,
        "# where the window was and its size when the game last ended, in pixels");
    // An empty comment writes no comment line; the one on window_x speaks for all four.
    add("window_y", config.window->y, {});
    add("window_width", config.window->w, {});
    add("window_height", config.window->h, {});
  }
  // The order from here on matters to the reader of a new file: the comments speak of the volume
  // "above" and the choices "below".
  add("fullscreen", config.fullscreen ? 1 : 0, "# 1: the game starts in fullscreen, 0: in a window");
  add("volume", config.volume_percent, "# the tones' volume in per cent, 0-100 (0 plays nothing)");
  add("mute", config.muted ? 1 : 0, "# 1: no sound at all, 0: sound at the volume above");
  add("pause_when_inactive", config.freeze_when_inactive ? 1 : 0,
      "# 1: the game stands still while its window lacks the focus, 0: it plays on");
  owned.push_back({"language", std::string(LanguageCode(config.language)), OwnedKey::Kind::kLanguage,
                   "# the language of the game's texts: ru (Russian) or en (English)"});
  owned.push_back({"scaling", std::string(kScalingWords.at(static_cast<std::size_t>(config.fit.scaling))),
                   OwnedKey::Kind::kWord,
                   "# the picture: sharp (the largest of its aspect), whole (whole multiples of its pixels, "
                   "black borders) or fill (all of the window)"});
  owned.push_back({"aspect", std::string(kAspectWords.at(static_cast<std::size_t>(config.fit.aspect))),
                   OwnedKey::Kind::kWord, "# the picture's aspect: 4:3, or 8:5 (square pixels)"});
  add("remember_settings", config.remember_settings ? 1 : 0,
      "# 1: the Settings screen's choices below are kept from game to game, 0: each game starts afresh");
  add("tank", config.game.tank,
      "# the Settings screen's tank (1-3), shell (1-4), fence (1-3), sound (1 on, 0 off)");
  add("shell", config.game.shell, {});
  add("fence", config.game.fence, {});
  // Written in the file's form, 1 or 0, so that SameValue compares like with like.
  add("sound", FileSound(config.game.sound), {});
  return owned;
}

/// One line of the file as it goes back: itself, or the game's key with its new value.
std::string_view KeptLine(std::string_view line, std::vector<OwnedKey>& owned, std::vector<bool>& seen,
                          std::string& replaced) {
  // Trimmed only for looking at; an unchanged line goes back with its own blanks and carriage
  // return.
  const std::string_view content = Trim(line);
  const std::size_t equals = content.find('=');
  if (content.empty() || content.front() == '#' || equals == std::string_view::npos) return line;
  const std::string_view key = Trim(content.substr(0, equals));
  for (std::size_t i = 0; i < owned.size(); ++i) {
    if (owned[i].key != key) continue;
    // Marked even when the line stays as it is, or FormatDesktopConfig would append the key a
    // second time. The search runs for every line, so a repeated key is updated at each place.
    seen[i] = true;
    const std::string_view value = Trim(content.substr(equals + 1));
    if (SameValue(owned[i], value)) return line;
    // A changed line loses its blanks: ` volume = 80 ` becomes `volume=50`. A comment line above
    // it is a line of its own and stays.
    replaced = std::string(key).append("=").append(owned[i].value);
    if (line.ends_with('\r')) replaced.push_back('\r');  // the file's own line ends
    // The view points into the caller's string and holds only until the next call changes it; the
    // caller copies it at once.
    return replaced;
  }
  return line;
}

/// The settings as they are now in the file, with each setting that the game changed from
/// `before` to `after` taken from `after`.
DesktopConfig Merged(DesktopConfig now, const DesktopConfig& before, const DesktopConfig& after) {
  // A three-way merge, field by field: if this game moved the volume from 100 to 50 while the file
  // gained `tank=2`, the result has both. Where both sides changed the same setting, `after` wins.
  // A new setting needs its line here, or its change would never be saved.
  if (before.window != after.window) now.window = after.window;
  if (before.fullscreen != after.fullscreen) now.fullscreen = after.fullscreen;
  if (before.volume_percent != after.volume_percent) now.volume_percent = after.volume_percent;
  if (before.freeze_when_inactive != after.freeze_when_inactive) {
    now.freeze_when_inactive = after.freeze_when_inactive;
  }
  if (before.language != after.language) now.language = after.language;
  if (before.muted != after.muted) now.muted = after.muted;
  if (before.remember_settings != after.remember_settings) now.remember_settings = after.remember_settings;
  // The game's choices are compared one by one rather than as a struct, so that a tank chosen here
  // does not undo a shell saved by another window.
  if (before.game.tank != after.game.tank) now.game.tank = after.game.tank;
  if (before.game.shell != after.game.shell) now.game.shell = after.game.shell;
  if (before.game.fence != after.game.fence) now.game.fence = after.game.fence;
  if (before.game.sound != after.game.sound) now.game.sound = after.game.sound;
  if (before.fit.scaling != after.fit.scaling) now.fit.scaling = after.fit.scaling;
  if (before.fit.aspect != after.fit.aspect) now.fit.aspect = after.fit.aspect;
  return now;
}

}  // namespace

LoadedConfig ParseDesktopConfig(std::string_view text) {
  // Left in place, the mark would stick to the first line: a comment there would no longer start
  // with '#' and could break the file.
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  LoadedConfig loaded;
  WindowFields window;
  int line_number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    // The last line may lack its newline; then everything is removed and the loop ends.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Blank and comment lines count too, so the numbers in messages match those of a text editor.
    ++line_number;
    if (line.empty() || line.front() == '#') continue;
    // Splits at the first '=', so a value may itself contain one.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return Broken(line_number, "not key=value");
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    if (ApplyChoice(key, value, line_number, loaded.config, loaded.warnings)) continue;
    bool known = false;
    if (!Apply(key, value, loaded.config, window, known)) {
      return Broken(line_number, "bad value for " + Escaped(key) + ": " + Escaped(value));
    }
  }
  // A place or size given only in part is no window: with window_height missing, the other three
  // are read and checked but not used.
  if (window.x && window.y && window.w && window.h) {
    loaded.config.window = PixelRect{*window.x, *window.y, *window.w, *window.h};
  }
  return loaded;
}

std::string FormatDesktopConfig(const DesktopConfig& config, std::string_view original) {
  std::vector<OwnedKey> owned = OwnedValues(config);
  // Runs parallel to `owned`: KeptLine sets an entry when it meets the key, and the last loop
  // appends the keys still false.
  std::vector<bool> seen(owned.size(), false);
  std::string out;
  // Taken before the byte order mark is cut off, so a file holding only the mark counts as an
  // existing one and gets its keys without comments.
  const bool from_nothing = original.empty();
  if (from_nothing) {
    out = "# bumbarabanovka: the window as it was left, and the player's choices (F10 in the game)\n";
  }
  if (original.starts_with(kBom)) {
    out.append(kBom);
    original.remove_prefix(kBom.size());
  }
  std::string replaced;
  while (!original.empty()) {
    const std::size_t end = original.find('\n');
    out.append(KeptLine(original.substr(0, end), owned, seen, replaced));
    // Leaves the last, unended line in `original`, which is how the test after the loop knows to
    // end it before keys are appended.
    if (end == std::string_view::npos) break;
    out.push_back('\n');
    original.remove_prefix(end + 1);
  }
  if (!original.empty() && !out.ends_with('\n')) out.push_back('\n');  // a last line without its end
  for (std::size_t i = 0; i < owned.size(); ++i) {
    if (seen[i]) continue;
    if (from_nothing && !owned[i].comment.empty()) out.append(owned[i].comment).append("\n");
    out.append(owned[i].key).append("=").append(owned[i].value).append("\n");
  }
  return out;
}

std::filesystem::path DesktopConfigPath(const EnvironmentLookup& env) {
  const char* config_home = env("XDG_CONFIG_HOME");
  std::filesystem::path base;
  if (config_home != nullptr && *config_home == '/') {  // relative ones are to be ignored
    base = config_home;
  } else if (const char* home = env("HOME"); home != nullptr && *home != '\0') {
    // With HOME=/home/user the base is /home/user/.config. An empty HOME is treated as unset,
    // since joining it would give a path relative to the current folder.
    base = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  return ConfigPathIn(base);
}

std::filesystem::path ConfigPathIn(const std::filesystem::path& settings) {
  // Keeps "no folder known" recognisable; joining an empty path would give a relative file name
  // instead.
  if (settings.empty()) return {};
  return settings / "bumbarabanovka" / "bumbarabanovka.ini";
}

LoadedConfig LoadDesktopConfig(const std::filesystem::path& path) {
  const files::ReadResult read = files::ReadRegularFile(path, files::kSmallFileBytes);
  LoadedConfig loaded;
  // The text stays empty here, which SaveDesktopChanges takes as the sign to write the file whole.
  if (read.status == files::ReadStatus::kMissing) return loaded;
  if (read.status == files::ReadStatus::kFailed) {
    loaded.problem = read.error;
    loaded.unreadable = true;
    return loaded;
  }
  // The reader reports the mark apart from the text; it is put back so that a later save keeps it
  // in the file.
  std::string text = read.had_bom ? std::string(kBom) : std::string();
  text.append(read.text);
  loaded = ParseDesktopConfig(text);
  // Set after parsing, because the assignment above replaces the whole result. A broken file keeps
  // its text as well.
  loaded.text = std::move(text);
  return loaded;
}

void SweepDesktopConfig(const std::filesystem::path& path) {
  std::string why;
  const std::unique_ptr<files::FileLock> lock =
      files::FileLock::Take(DesktopConfigLockPath(files::FollowLinks(path)), why);
  // Only the holder of the lock may remove temporaries: without it, one of them could belong to a
  // game that is saving right now.
  if (lock != nullptr) files::RemoveLeftTemporaries(files::FollowLinks(path));
}

std::filesystem::path DesktopConfigLockPath(const std::filesystem::path& path) {
  std::filesystem::path lock = path;
  // For bumbarabanovka.ini this gives `.bumbarabanovka.ini.lock`. The path is taken as it is, so
  // callers follow links first; otherwise a link and its target would have two different locks.
  return lock.replace_filename(std::filesystem::path(".").concat(path.filename().native()).concat(".lock"));
}

bool SaveDesktopChanges(const std::filesystem::path& path, const DesktopConfig& before,
                        const DesktopConfig& after, std::string* error) {
  std::string why;
  std::error_code made;
  // Comes before the lock, whose file lies in the same folder as the settings when no link leads
  // elsewhere.
  std::filesystem::create_directories(path.parent_path(), made);
  const std::unique_ptr<files::FileLock> lock =
      files::FileLock::Take(DesktopConfigLockPath(files::FollowLinks(path)), why);
  bool saved = lock != nullptr;
  if (saved) {
    // Under the lock no other window is writing: a temporary beside the file was left by a game
    // killed while it saved, and goes.
    files::RemoveLeftTemporaries(files::FollowLinks(path));
    // Read again under the lock, so that the merge starts from what is in the file at this moment
    // and not from what this game read earlier.
    const LoadedConfig now = LoadDesktopConfig(path);
    const DesktopConfig merged = Merged(now.config, before, after);
    // A broken file parses to defaults, and writing those merged would wipe out its owner's
    // settings; so the save fails and says why.
    if (!now.problem.empty()) {
      why = now.unreadable ? now.problem : "it is broken now (" + now.problem + "); left as it is";
      saved = false;
    } else if (merged != now.config || now.text.empty()) {  // a missing file is written whole
      // When the merge changes nothing and the file has text, this is skipped and the save still
      // counts as done.
      saved = files::WriteWholeFile(path, FormatDesktopConfig(merged, now.text), why);
    }
  }
  if (error != nullptr) *error = why;
  return saved;
}

}  // namespace bumba::desktop
