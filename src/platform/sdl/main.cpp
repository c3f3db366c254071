// SPDX-License-Identifier: MIT
// The windowed game: one window, the keyboard or a gamepad, square-wave tones.
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/described_lines.h"
#include "desktop/desktop_config.h"
#include "desktop/desktop_places.h"
#include "desktop/options.h"
#include "desktop/window_plan.h"
#include "desktop/window_session.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_video.h"
#include "platform/sdl/window_choices.h"
#include "portmenu/port_menu.h"
#include "services/escape.h"
#ifdef _WIN32
#include "os/windows/console.h"
#endif
#include "services/errors.h"
#include "services/services.h"
#include "session/replay_viewer.h"
#include "session/session_stack.h"
#include "shell/game.h"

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

/// The largest window of a whole scale that fits the desktop, its frame included.
int LargestScale() {
  const bumba::desktop::PixelRect area = UsableArea();
  return bumba::desktop::FitScale(bumba::desktop::kLargestScale, area.w, area.h);
}

/// Says what went wrong on stderr, after the program's name.
void Complain(const std::string& problem) { std::fprintf(stderr, "bumbarabanovka: %s\n", problem.c_str()); }

/// A path as messages show it.
std::string Shown(const std::string& path) { return bumba::EscapedPath(path); }

/// The settings file and what it holds.
using Settings = bumba::sdl::SettingsFile;

/// Reads the settings file; one that cannot be read or is broken is said on stderr, once, and
/// otherwise ignored: it is never written.
Settings LoadSettings() {
  Settings settings;
  settings.path = bumba::desktop::SettingsFilePath();
  if (!settings.path.empty()) {
    bumba::desktop::SweepDesktopConfig(settings.path);  // what a game killed while saving left
    settings.loaded = bumba::desktop::LoadDesktopConfig(settings.path);
  }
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

/// The settings the game starts with: a replay's own, else the ones the settings file kept (none
/// when they are the first of each, or not to be remembered).
std::optional<bumba::GameSettings> RememberedGame(const Settings& settings,
                                                  const bumba::desktop::WindowSession& session) {
  if (session.replay) return bumba::ScriptSettings(*session.replay);
  const bumba::desktop::DesktopConfig& config = settings.loaded.config;
  if (!config.remember_settings || config.game == bumba::desktop::RememberedGame{}) return std::nullopt;
  return bumba::GameSettings{static_cast<float>(config.game.tank), static_cast<float>(config.game.shell),
                             static_cast<float>(config.game.fence), static_cast<float>(config.game.sound)};
}

/// What the port's menu shows first: the sound as the options and the settings file set it, the
/// rest as the settings file has it.
bumba::PortChoices StartChoices(int volume, bool muted, const bumba::desktop::DesktopConfig& config) {
  bumba::PortChoices choices;
  choices.volume_percent = volume;
  choices.muted = muted;
  choices.pause_when_inactive = config.freeze_when_inactive;
  choices.remember_settings = config.remember_settings;
  choices.scaling = config.fit.scaling;
  choices.aspect = config.fit.aspect;
  return choices;
}

/// Plays the game in the open window with its sound; the game's exit status.
int RunInWindow(const bumba::desktop::Options& options, Settings& settings,
                bumba::desktop::WindowSession& session, bumba::sdl::Window& window) {
  const int volume = options.volume_percent.value_or(settings.loaded.config.volume_percent);
  const bool muted = options.mute || settings.loaded.config.muted;
  bumba::KeyQueue keys;
  bumba::ToneQueue tones;
  bumba::sdl::ToneOutput tone_output(tones, bumba::sdl::ToneLevel(volume, false));
  tone_output.Start(muted || volume == 0);  // at level 0 no device is even opened
  bumba::sdl::SdlPlatform window_platform(window, tone_output, keys, tones,
                                          settings.loaded.config.freeze_when_inactive
                                              ? bumba::sdl::SdlPlatform::WhenInactive::kFreeze
                                              : bumba::sdl::SdlPlatform::WhenInactive::kPlayOn);
  // The game's own time, which stands still while the player keeps the game frozen.
  const auto game_now_ms = [&window_platform] { return window_platform.GameNowMs(); };
  bumba::GameState start;
  start.language = bumba::desktop::GameLanguage(options, settings.loaded.config, session);
  start.remembered = RememberedGame(settings, session);
  // A stopped recording is told at once, on stderr and in the window's title.
  const std::unique_ptr<bumba::ScriptRecorder> recorder = bumba::desktop::StartRecorder(
      session, BUMBA_VERSION, start.language, start.remembered, game_now_ms, [&](const std::string& error) {
        Complain("the recording " + Shown(session.record_path) + " stopped (" + error +
                 "); it ends at its last whole line");
        window_platform.ShowNotice("recording stopped: " + error);
      });
  // A replay recorded again plays as it was; one that is not plays in the viewer.
  if (session.replay && recorder) window_platform.ShowNotice("replay of " + session.replay_length);
  bumba::SessionStack sessions(
      window_platform, keys, std::move(session.replay),
      {game_now_ms, [&window_platform](std::int64_t until_ms) { window_platform.WaitUntilMs(until_ms); }},
      recorder.get(), [&](bumba::Script script) {
        return std::make_unique<bumba::ReplayViewer>(window_platform, window_platform, keys, tones,
                                                     std::move(script), start);
      });
  window_platform.set_replay(sessions.control());
  window_platform.set_language(start.language);
  bumba::PortChoices choices = StartChoices(volume, muted, settings.loaded.config);
  bumba::sdl::WindowChoices host(
      tone_output, window_platform, window, settings, [&sessions] { return sessions.replaying(); },
      LargestScale());
  bumba::desktop::DescribedLines described(stdout, stderr);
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
    if (options.describe) window_platform.Describe(&state, &described);
    const int status = bumba::RunGame(services, state);
    window_platform.FinishDescribing();
    window_platform.Describe(nullptr, nullptr);
    host.KeepGame(state.settings);
    return status;
  };
  int status = 0;
  try {
    status = sessions.Play(play);
  } catch (const bumba::IllegalFunctionCall& failure) {
    Fatal(failure.what(), window.handle());
    status = 1;
  }
  // An incomplete recording makes the exit status say so.
  if (const std::string problem = bumba::desktop::FinishRecording(recorder.get(), session);
      !problem.empty()) {
    Complain(problem);
    if (status == 0) status = 1;
  }
  return status;
}

/// The game in a window: the settings, the display, the window, the recording, the game, and the
/// window's place saved back.
int Play(const bumba::desktop::Options& options, bumba::desktop::WindowSession& session) {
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
  if (const std::string problem = bumba::desktop::CreateRecording(options, session); !problem.empty()) {
    Complain(problem);
    SDL_Quit();
    return 2;
  }
#ifdef _WIN32
  // The game's words (--describe) reach a console as UTF-8, whatever its own code page, each line
  // whole; its messages on stderr still come as they happen.
  std::optional<bumba::windows::Utf8ConsoleOutput> utf8_console;
  if (options.describe) utf8_console.emplace(bumba::windows::Utf8ConsoleOutput::Buffered::kOutputOnly);
#else
  // A reader of the game's words that goes away (a pipe closed) stops the words, not the game.
  if (options.describe) std::signal(SIGPIPE, SIG_IGN);
#endif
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
  bumba::desktop::WindowSession session;
  if (const std::string problem = bumba::desktop::PrepareSession(command.options, session, Complain);
      !problem.empty()) {
    Complain(problem);
    return 2;
  }
  return Play(command.options, session);
}
