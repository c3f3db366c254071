// SPDX-License-Identifier: MIT
// The windowed game: one window, the keyboard or a gamepad, square-wave tones.
#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/desktop_config.h"
#include "desktop/desktop_places.h"
#include "desktop/options.h"
#include "desktop/window_plan.h"
#include "files/escape.h"
#include "files/files.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_video.h"
#include "portmenu/port_menu.h"
#ifdef _WIN32
#include "os/windows/console.h"
#endif
#include "services/errors.h"
#include "services/services.h"
#include "session/replay_viewer.h"
#include "session/script.h"
#include "session/script_recorder.h"
#include "session/sessions.h"
#include "shell/game.h"
#include "shell/texts.h"

namespace {

constexpr const char* kBoxTitle = "Бумбарабановка ||";

// Whether the environment gives `variable` a value (an empty one counts as none).
bool HasValue(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// True when no X or Wayland display is named, where that is how a display is found (Windows always
// has its desktop).
bool NoDisplayNamed() {
#ifdef _WIN32
  return false;
#else
  return !HasValue("DISPLAY") && !HasValue("WAYLAND_DISPLAY");
#endif
}

// Opens the video subsystem on a real display. The host library would otherwise fall back to an
// invisible off-screen window when there is none; that is only taken when asked for by name.
bool OpenDisplay() {
  const bool driver_named = HasValue("SDL_VIDEODRIVER");
  if (!driver_named && NoDisplayNamed()) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "KMSDRM");  // a bare console is the only display left
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    if (!driver_named && NoDisplayNamed()) {
      SDL_SetError("neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    return false;
  }
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if (!driver_named && (driver == "offscreen" || driver == "dummy")) {
    SDL_Quit();
    SDL_SetError("none found");
    return false;
  }
  return true;
}

// A fatal error once there is a display: on stderr, and in a message box for a player who started
// the game from a menu and never sees stderr.
void Fatal(const std::string& message, SDL_Window* window) {
  std::fprintf(stderr, "%s\n", message.c_str());
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kBoxTitle, message.c_str(), window);
}

// The usable desktop area (without panels) of the first display.
bumba::desktop::PixelRect UsableArea() {
  SDL_Rect area{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0) {
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
      desktop = {SDL_PIXELFORMAT_UNKNOWN, 1280, 1024, 0, nullptr};
    }
    area = {0, 0, desktop.w, desktop.h};
  }
  return {area.x, area.y, area.w, area.h};
}

/// What a session records into and replays.
struct Session {
  std::optional<bumba::Script> replay;                // read before any window opens
  std::string replay_length;                          // how long it plays, said before it does
  std::unique_ptr<bumba::files::GrowingFile> record;  // created once the window is open
  std::string record_path;
  std::string record_error;  // why the recording stopped short
};

/// A path as messages show it.
std::string Shown(const std::string& path) { return bumba::EscapedPath(path); }

/// Creates the recording, never over a file that appeared since it was looked for (unless
/// --record-overwrite) and only as a regular file.
bool CreateRecording(const bumba::desktop::Options& options, Session& session) {
  if (options.record_path.empty()) return true;
  std::string error;
  session.record_path = options.record_path;
  session.record = bumba::files::GrowingFile::Open(bumba::files::PathFromUtf8(options.record_path),
                                                   options.record_overwrite, error);
  if (session.record != nullptr) return true;
  std::fprintf(stderr, "bumbarabanovka: cannot write %s (%s)\n", Shown(options.record_path).c_str(),
               error.c_str());
  return false;
}

/// Reads the script to replay: a regular file of at most kMaxScriptBytes, never waited on.
bool ReadReplay(const std::string& path, Session& session) {
  bumba::files::ReadResult read =
      bumba::files::ReadRegularFile(bumba::files::PathFromUtf8(path), bumba::kMaxScriptBytes);
  if (read.status == bumba::files::ReadStatus::kMissing) read.error = "no such file";
  if (read.status != bumba::files::ReadStatus::kRead) {
    std::fprintf(stderr, "bumbarabanovka: cannot read %s (%s)\n", Shown(path).c_str(), read.error.c_str());
    return false;
  }
  try {
    session.replay = bumba::ReadScript(read.text);
  } catch (const bumba::ScriptError& error) {
    std::fprintf(stderr, "bumbarabanovka: %s: %s\n", Shown(path).c_str(), error.what());
    return false;
  }
  session.replay_length = bumba::RecordingLength(*session.replay);
  std::fprintf(stderr, "bumbarabanovka: replaying %s (%s)\n", Shown(path).c_str(),
               session.replay_length.c_str());
  return true;
}

/// Makes sure the recording can be made before any window opens: not over a file unasked, only
/// as a regular file (a FIFO or a device would stall the game), into a folder that is there.
bool CheckRecordingPlace(const std::string& path, bool overwrite) {
  const std::filesystem::path place = bumba::files::PathFromUtf8(path);
  std::error_code error;
  if (!overwrite && std::filesystem::exists(std::filesystem::symlink_status(place, error))) {
    std::fprintf(stderr, "bumbarabanovka: %s already exists (--record-overwrite replaces it)\n",
                 Shown(path).c_str());
    return false;
  }
  if (const std::string why = bumba::files::NotRegularReason(place); !why.empty()) {
    std::fprintf(stderr, "bumbarabanovka: cannot record into %s: it %s, not a file\n", Shown(path).c_str(),
                 why.c_str());
    return false;
  }
  if (bumba::files::GrowingFile::HeldElsewhere(place)) {
    std::fprintf(stderr, "bumbarabanovka: cannot record into %s: %s\n", Shown(path).c_str(),
                 std::string(bumba::files::kRecordedElsewhere).c_str());
    return false;
  }
  const std::filesystem::path folder = bumba::files::FollowLinks(place).parent_path();
  if (!std::filesystem::is_directory(folder.empty() ? "." : folder, error)) {
    std::fprintf(stderr, "bumbarabanovka: cannot write %s (no such folder)\n", Shown(path).c_str());
    return false;
  }
  return true;
}

/// True unless --lang names another language than the one the replay was recorded in (said).
bool LanguageAgrees(const bumba::desktop::Options& options, const Session& session) {
  const std::optional<bumba::Language> recorded =
      session.replay ? bumba::ScriptLanguage(*session.replay) : std::nullopt;
  if (!recorded || !options.language || recorded == options.language) return true;
  std::fprintf(stderr, "bumbarabanovka: %s was recorded with lang:%s, not %s\n",
               Shown(options.replay_path).c_str(), std::string(bumba::LanguageCode(*recorded)).c_str(),
               std::string(bumba::LanguageCode(*options.language)).c_str());
  return false;
}

/// Reads the script to replay and checks the place of the recording; a message and false when
/// either fails.
bool PrepareSession(const bumba::desktop::Options& options, Session& session) {
  if (!options.replay_path.empty() && !ReadReplay(options.replay_path, session)) return false;
  if (!LanguageAgrees(options, session)) return false;
  return options.record_path.empty() || CheckRecordingPlace(options.record_path, options.record_overwrite);
}

/// The date and time now, in UTC, for the recording's first line.
std::string UtcNow() {
  const std::tm utc = bumba::desktop::CalendarTime(std::time(nullptr), false);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
  return text;
}

/// The monotonic clock in milliseconds (the window's own clock, in its units).
std::int64_t MonotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

/// The settings file and what it held.
struct Settings {
  std::filesystem::path path;  // empty: there is no place for it
  bumba::desktop::LoadedConfig loaded;
};

/// Reads the settings file; one that cannot be read or is broken is said on stderr, once, and
/// otherwise ignored: it is never written.
Settings LoadSettings() {
  Settings settings;
  settings.path = bumba::desktop::SettingsFilePath();
  if (!settings.path.empty()) settings.loaded = bumba::desktop::LoadDesktopConfig(settings.path);
  const std::string shown = Shown(settings.path.string());
  if (settings.loaded.unreadable) {
    std::fprintf(stderr, "bumbarabanovka: cannot read %s (%s); the settings will not be saved\n",
                 shown.c_str(), settings.loaded.problem.c_str());
  } else if (!settings.loaded.problem.empty()) {
    std::fprintf(stderr, "bumbarabanovka: %s is broken (%s); ignored, and left as it is\n", shown.c_str(),
                 settings.loaded.problem.c_str());
  }
  for (const std::string& warning : settings.loaded.warnings) {
    std::fprintf(stderr, "bumbarabanovka: %s: %s\n", shown.c_str(), warning.c_str());
  }
  return settings;
}

/// Writes the window's place and size back into the settings file, changing only what the game
/// changed and keeping all else in it (lines written meanwhile too), unless it could not be read
/// at the start (it stays for its owner to mend). False (said) when it could not be saved.
bool SaveSettings(const Settings& settings, const bumba::sdl::Window& window) {
  if (settings.path.empty() || !settings.loaded.problem.empty()) return true;
  bumba::desktop::DesktopConfig remembered = settings.loaded.config;
  remembered.window = window.windowed_rect();
  remembered.fullscreen = window.fullscreen();
  std::string error;
  if (bumba::desktop::SaveDesktopChanges(settings.path, settings.loaded.config, remembered, &error)) {
    return true;
  }
  std::fprintf(stderr, "bumbarabanovka: could not write %s (%s)\n", Shown(settings.path.string()).c_str(),
               error.c_str());
  return false;
}

/// The recording's sink: each line whole into the file; the first failure is told at once, on
/// stderr and in the window's title, and the game goes on without the recording.
bumba::ScriptRecorder::Sink RecordingSink(Session& session, bumba::sdl::SdlPlatform& platform) {
  return [&session, &platform](std::string_view text) {
    if (session.record->Append(text)) return true;
    session.record_error = session.record->error();
    std::fprintf(stderr, "bumbarabanovka: the recording %s stopped (%s); it ends at its last whole line\n",
                 Shown(session.record_path).c_str(), session.record_error.c_str());
    platform.ShowNotice("recording stopped: " + session.record_error);
    return false;
  };
}

/// Opens the window the options and the settings ask for, cut to the desktop; null (said) if none.
std::unique_ptr<bumba::sdl::Window> OpenWindow(const bumba::desktop::Options& options,
                                               const Settings& settings) {
  const bumba::desktop::WindowPlan plan =
      bumba::desktop::PlanWindow(options, settings.loaded.config, UsableArea());
  if (!plan.warning.empty()) std::fprintf(stderr, "bumbarabanovka: %s\n", plan.warning.c_str());
  std::string error;
  std::unique_ptr<bumba::sdl::Window> window = bumba::sdl::Window::Open(plan, error);
  if (!window) Fatal("bumbarabanovka: cannot open a window (" + error + ")", nullptr);
  return window;
}

/// The sessions the game plays in over the window's backend: a replay over it and a recording over that,
/// as the session asks. A replay that is not recorded again plays in the viewer, which may start the
/// game afresh for a seek back (what was recorded cannot be taken back).
class SessionStack {
 public:
  SessionStack(bumba::sdl::SdlPlatform& window_platform, bumba::KeyQueue& keys, bumba::ToneQueue& tones,
               Session& session, const bumba::GameState& state)
      : top_(&window_platform) {
    if (session.replay && session.record == nullptr) {
      viewer_ = std::make_unique<bumba::ReplayViewer>(window_platform, window_platform, keys, tones,
                                                      std::move(*session.replay), state);
      session.replay.reset();
      window_platform.set_replay(viewer_.get());
    }
    if (session.replay) {
      replaying_ = std::make_unique<bumba::ReplaySession>(
          *top_, keys, std::move(*session.replay), MonotonicMs,
          [&window_platform](std::int64_t until_ms) { window_platform.WaitUntilMs(until_ms); });
      window_platform.set_replay(replaying_.get());
      window_platform.ShowNotice("replay of " + session.replay_length);  // how long it will take
      top_ = replaying_.get();
    }
    if (session.record != nullptr) {
      recorder_ =
          std::make_unique<bumba::ScriptRecorder>(RecordingSink(session, window_platform), MonotonicMs);
      recorder_->WriteHeader(BUMBA_VERSION, UtcNow(), state.language, state.remembered);
      recording_ = std::make_unique<bumba::RecordingSession>(*top_, keys, *recorder_);
      top_ = recording_.get();
    }
  }

  /// Plays the game by `play` over the sessions (in the viewer, as often as it starts it afresh).
  int Play(const bumba::ReplayViewer::PlayGame& play) { return viewer_ ? viewer_->Run(play) : play(*top_); }

  /// True while a replay plays.
  [[nodiscard]] bool replaying() const {
    return (replaying_ && replaying_->active()) || (viewer_ && viewer_->active());
  }

  /// Ends the recording, if any; false (said on stderr once more) when it is incomplete.
  bool FinishRecording(const Session& session) {
    if (!recorder_) return true;
    recorder_->Finish();
    if (!recorder_->failed()) return true;
    std::fprintf(stderr, "bumbarabanovka: the recording %s is incomplete (%s)\n",
                 Shown(session.record_path).c_str(), session.record_error.c_str());
    return false;
  }

 private:
  bumba::Platform* top_;
  std::unique_ptr<bumba::ReplayViewer> viewer_;
  std::unique_ptr<bumba::ReplaySession> replaying_;
  std::unique_ptr<bumba::ScriptRecorder> recorder_;
  std::unique_ptr<bumba::RecordingSession> recording_;
};

/// The language of the game's texts: a replay's own, else --lang, else the settings file's.
bumba::Language GameLanguage(const bumba::desktop::Options& options, const Settings& settings,
                             const Session& session) {
  const std::optional<bumba::Language> recorded =
      session.replay ? bumba::ScriptLanguage(*session.replay) : std::nullopt;
  return recorded.value_or(options.language.value_or(settings.loaded.config.language));
}

/// The tone output's level for a volume in per cent (0 and muted: silent).
float ToneLevel(int volume_percent, bool muted) {
  if (muted) return 0;
  return bumba::desktop::kToneAmplitude * static_cast<float>(volume_percent) /
         static_cast<float>(bumba::desktop::kLoudestVolume);
}

/// The window's side of the port's menu: each choice is applied the moment it is made and kept in
/// the settings file at once, but not while a replay plays (those are the recording's choices).
class WindowChoices final : public bumba::PortHost {
 public:
  WindowChoices(bumba::sdl::ToneOutput& tone_output, bumba::sdl::SdlPlatform& platform, Settings& settings,
                const SessionStack& sessions)
      : tone_output_(tone_output), platform_(platform), settings_(settings), sessions_(sessions) {}

  void Changed(bumba::PortChange change, const bumba::PortChoices& choices,
               bumba::Language language) override {
    Apply(change, choices, language);
    Keep(change, choices, language);
  }

 private:
  void Apply(bumba::PortChange change, const bumba::PortChoices& choices, bumba::Language language) {
    switch (change) {
      case bumba::PortChange::kVolume:
      case bumba::PortChange::kMute:
        tone_output_.SetLevel(ToneLevel(choices.volume_percent, choices.muted));
        break;
      case bumba::PortChange::kLanguage: platform_.set_language(language); break;
      case bumba::PortChange::kPauseWhenInactive:
        platform_.set_when_inactive(choices.pause_when_inactive
                                        ? bumba::sdl::SdlPlatform::WhenInactive::kFreeze
                                        : bumba::sdl::SdlPlatform::WhenInactive::kPlayOn);
        break;
      case bumba::PortChange::kRememberSettings: break;
    }
  }

  // Only the choice just made goes into the file: what the command line chose stays out of it.
  void Keep(bumba::PortChange change, const bumba::PortChoices& choices, bumba::Language language) {
    if (settings_.path.empty() || !settings_.loaded.problem.empty()) return;
    if (sessions_.replaying()) return;
    bumba::desktop::DesktopConfig after = settings_.loaded.config;
    switch (change) {
      case bumba::PortChange::kVolume: after.volume_percent = choices.volume_percent; break;
      case bumba::PortChange::kMute: after.muted = choices.muted; break;
      case bumba::PortChange::kLanguage: after.language = language; break;
      case bumba::PortChange::kPauseWhenInactive:
        after.freeze_when_inactive = choices.pause_when_inactive;
        break;
      case bumba::PortChange::kRememberSettings: after.remember_settings = choices.remember_settings; break;
    }
    Save(after);
  }

 public:
  /// Keeps the Settings screen's choices while the player wants them remembered.
  void KeepGame(const bumba::GameSettings& game) {
    if (settings_.path.empty() || !settings_.loaded.problem.empty() || sessions_.replaying()) return;
    if (!settings_.loaded.config.remember_settings || game.PlayerModel < 1) return;  // not started yet
    bumba::desktop::DesktopConfig after = settings_.loaded.config;
    after.game = {static_cast<int>(game.PlayerModel), static_cast<int>(game.ShellType),
                  static_cast<int>(game.FenceType), static_cast<int>(game.Sound)};
    if (after != settings_.loaded.config) Save(after);
  }

 private:
  void Save(const bumba::desktop::DesktopConfig& after) {
    std::string error;
    if (!bumba::desktop::SaveDesktopChanges(settings_.path, settings_.loaded.config, after, &error)) {
      std::fprintf(stderr, "bumbarabanovka: could not write %s (%s)\n",
                   Shown(settings_.path.string()).c_str(), error.c_str());
      platform_.ShowNotice("settings not saved: " + error);
      return;
    }
    settings_.loaded.config = after;
  }

  bumba::sdl::ToneOutput& tone_output_;
  bumba::sdl::SdlPlatform& platform_;
  Settings& settings_;
  const SessionStack& sessions_;
};

/// The settings the game starts with: a replay's own, else the ones the settings file kept (none
/// when they are the first of each, or not to be remembered).
std::optional<bumba::GameSettings> RememberedGame(const Settings& settings, const Session& session) {
  if (session.replay) return bumba::ScriptSettings(*session.replay);
  const bumba::desktop::DesktopConfig& config = settings.loaded.config;
  if (!config.remember_settings || config.game == bumba::desktop::RememberedGame{}) return std::nullopt;
  return bumba::GameSettings{static_cast<float>(config.game.tank), static_cast<float>(config.game.shell),
                             static_cast<float>(config.game.fence), static_cast<float>(config.game.sound)};
}

/// Plays the game in the open window with its sound; the game's exit status.
int RunInWindow(const bumba::desktop::Options& options, Settings& settings, Session& session,
                bumba::sdl::Window& window) {
  const int volume = options.volume_percent.value_or(settings.loaded.config.volume_percent);
  const bool muted = options.mute || settings.loaded.config.muted;
  bumba::KeyQueue keys;
  bumba::ToneQueue tones;
  bumba::sdl::ToneOutput tone_output(tones, ToneLevel(volume, false));
  tone_output.Start(muted || volume == 0);  // at level 0 no device is even opened
  bumba::sdl::SdlPlatform window_platform(window, tone_output, keys, tones,
                                          settings.loaded.config.freeze_when_inactive
                                              ? bumba::sdl::SdlPlatform::WhenInactive::kFreeze
                                              : bumba::sdl::SdlPlatform::WhenInactive::kPlayOn);
  bumba::GameState start;
  start.language = GameLanguage(options, settings, session);
  start.remembered = RememberedGame(settings, session);
  window_platform.set_language(start.language);
  SessionStack platforms(window_platform, keys, tones, session, start);
  bumba::PortChoices choices;
  choices.volume_percent = volume;
  choices.muted = muted;
  choices.pause_when_inactive = settings.loaded.config.freeze_when_inactive;
  choices.remember_settings = settings.loaded.config.remember_settings;
  WindowChoices host(tone_output, window_platform, settings, platforms);
  // One game over `platform`, from the start.
  const auto play = [&](bumba::Platform& platform) {
    bumba::GameState state = start;
    bumba::Services services(platform, keys, tones);
    bumba::PortMenu menu(services, state, choices, &host);
    menu.Install();
    services.on_screen_change = [&host, &state] { host.KeepGame(state.settings); };
    services.on_explosion = [&window_platform](const bumba::ExplosionRecord& blast) {
      window_platform.NoteExplosion(blast);
    };
    const int status = bumba::RunGame(services, state);
    host.KeepGame(state.settings);
    return status;
  };
  int status = 0;
  try {
    status = platforms.Play(play);
  } catch (const bumba::IllegalFunctionCall& failure) {
    Fatal(failure.what(), window.handle());
    status = 1;
  }
  // An incomplete recording makes the exit status say so.
  if (!platforms.FinishRecording(session) && status == 0) status = 1;
  return status;
}

/// The game in a window: the settings, the display, the window, the recording, the game, and the
/// window's place saved back.
int Play(const bumba::desktop::Options& options, Session& session) {
  Settings settings = LoadSettings();
  if (!OpenDisplay()) {
    std::fprintf(stderr, "bumbarabanovka: no display to open a window on (%s)\n", SDL_GetError());
    return 1;
  }
  const std::unique_ptr<bumba::sdl::Window> window = OpenWindow(options, settings);
  if (!window) {
    SDL_Quit();
    return 1;
  }
  if (!CreateRecording(options, session)) {
    SDL_Quit();
    return 2;
  }
  int status = RunInWindow(options, settings, session, *window);
  // Settings that could not be kept make the exit status say so, as a recording does.
  if (!SaveSettings(settings, *window) && status == 0) status = 1;
  SDL_Quit();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  bumba::windows::WriteToParentConsole();
#endif
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const bumba::desktop::CommandLine command = bumba::desktop::ParseCommandLine(args);
  switch (command.action) {
    case bumba::desktop::CommandAction::kHelp:
      std::fputs(bumba::desktop::UsageText().c_str(), stdout);
      return 0;
    case bumba::desktop::CommandAction::kVersion: std::puts("bumbarabanovka " BUMBA_VERSION); return 0;
    case bumba::desktop::CommandAction::kUsageError:
      // What was refused, in one line, and where to read more, as command-line tools say it.
      std::fprintf(stderr, "bumbarabanovka: %s\nTry 'bumbarabanovka --help'.\n", command.error.c_str());
      return 2;
    case bumba::desktop::CommandAction::kPlay: break;
  }
  Session session;
  if (!PrepareSession(command.options, session)) return 2;
  return Play(command.options, session);
}
