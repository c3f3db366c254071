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
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/desktop_config.h"
#include "desktop/options.h"
#include "desktop/window_plan.h"
#include "platform/sdl/desktop_places.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_video.h"
#ifdef _WIN32
#include "platform/windows/console.h"
#endif
#include "services/errors.h"
#include "services/services.h"
#include "session/script.h"
#include "session/script_recorder.h"
#include "session/session_platforms.h"
#include "shell/game.h"

namespace {

constexpr const char* kBoxTitle = "Бумбарабановка ||";

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// True when no X or Wayland display is named, where that is how a display is found (Windows always
// has its desktop).
bool NoDisplayNamed() {
#ifdef _WIN32
  return false;
#else
  return !Set("DISPLAY") && !Set("WAYLAND_DISPLAY");
#endif
}

// Opens the video subsystem on a real display. The host library would otherwise fall back to an
// invisible off-screen window when there is none; that is only taken when asked for by name.
bool OpenDisplay() {
  const bool driver_named = Set("SDL_VIDEODRIVER");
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
  std::optional<std::vector<bumba::ScriptToken>> replay;  // read before any window opens
  std::FILE* record = nullptr;                            // created once the window is open
  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() {
    if (record != nullptr) std::fclose(record);
  }
};

/// Creates the recording: "x" never replaces a file that appeared since it was looked for.
bool CreateRecording(const bumba::desktop::Options& options, Session& session) {
  if (options.record_path.empty()) return true;
  session.record = std::fopen(options.record_path.c_str(), options.record_overwrite ? "w" : "wx");
  if (session.record != nullptr) return true;
  std::fprintf(stderr, "bumbarabanovka: cannot write %s (%s)\n", options.record_path.c_str(),
               std::strerror(errno));
  return false;
}

/// Reads the script to replay and makes sure the recording would not replace a file unasked; a
/// message and false when either fails.
bool PrepareSession(const bumba::desktop::Options& options, Session& session) {
  if (!options.replay_path.empty()) {
    std::error_code size_error;
    if (std::filesystem::file_size(options.replay_path, size_error) > bumba::kMaxScriptBytes && !size_error) {
      std::fprintf(stderr, "bumbarabanovka: %s: script of more than %zu MiB\n", options.replay_path.c_str(),
                   bumba::kMaxScriptBytes >> 20U);
      return false;
    }
    std::ifstream file(options.replay_path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    if (!file || file.bad()) {
      std::fprintf(stderr, "bumbarabanovka: cannot read %s\n", options.replay_path.c_str());
      return false;
    }
    try {
      session.replay = bumba::ReadScript(text.str());
    } catch (const bumba::ScriptError& error) {
      std::fprintf(stderr, "bumbarabanovka: %s: %s\n", options.replay_path.c_str(), error.what());
      return false;
    }
  }
  std::error_code exists_error;
  if (!options.record_path.empty() && !options.record_overwrite &&
      std::filesystem::exists(std::filesystem::symlink_status(options.record_path, exists_error))) {
    std::fprintf(stderr, "bumbarabanovka: %s already exists (--record-overwrite replaces it)\n",
                 options.record_path.c_str());
    return false;
  }
  if (!options.record_path.empty()) {
    const std::filesystem::path folder = std::filesystem::path(options.record_path).parent_path();
    if (!std::filesystem::is_directory(folder.empty() ? "." : folder, exists_error)) {
      std::fprintf(stderr, "bumbarabanovka: cannot write %s (no such folder)\n", options.record_path.c_str());
      return false;
    }
  }
  return true;
}

/// The date and time now, in UTC, for the recording's first line.
std::string UtcNow() {
  const std::tm utc = bumba::sdl::CalendarTime(std::time(nullptr), false);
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

int Play(const bumba::desktop::Options& options, Session& session) {
  namespace desktop = bumba::desktop;
  const std::filesystem::path config_path = bumba::sdl::SettingsFilePath();
  desktop::LoadedConfig loaded;
  if (!config_path.empty()) loaded = desktop::LoadDesktopConfig(config_path);
  if (!loaded.problem.empty()) {
    std::fprintf(stderr, "bumbarabanovka: %s is broken (%s); ignored, and left as it is\n",
                 config_path.string().c_str(), loaded.problem.c_str());
  }
  if (!OpenDisplay()) {
    std::fprintf(stderr, "bumbarabanovka: no display to open a window on (%s)\n", SDL_GetError());
    return 1;
  }
  const desktop::WindowPlan plan = desktop::PlanWindow(options, loaded.config, UsableArea());
  if (!plan.warning.empty()) std::fprintf(stderr, "bumbarabanovka: %s\n", plan.warning.c_str());
  std::string error;
  const std::unique_ptr<bumba::sdl::Window> window = bumba::sdl::Window::Open(plan, error);
  if (!window) {
    Fatal("bumbarabanovka: cannot open a window (" + error + ")", nullptr);
    SDL_Quit();
    return 1;
  }
  if (!CreateRecording(options, session)) {
    SDL_Quit();
    return 2;
  }
  const int volume = options.volume_percent.value_or(loaded.config.volume_percent);
  int status = 0;
  {
    bumba::KeyQueue keys;
    bumba::ToneQueue tones;
    bumba::sdl::ToneOutput tone_output(tones, desktop::kToneAmplitude * static_cast<float>(volume) /
                                                  static_cast<float>(desktop::kLoudestVolume));
    tone_output.Start(options.mute || volume == 0);  // at level 0 no device is even opened
    bumba::sdl::SdlPlatform sdl_platform(*window, tone_output, keys, tones,
                                         loaded.config.pause_when_inactive);
    bumba::Platform* platform = &sdl_platform;
    std::unique_ptr<bumba::ReplayingPlatform> replaying;
    if (session.replay) {
      replaying = std::make_unique<bumba::ReplayingPlatform>(
          *platform, keys, std::move(*session.replay), MonotonicMs,
          [&sdl_platform](std::int64_t until_ms) { sdl_platform.WaitUntilMs(until_ms); });
      sdl_platform.set_replay(replaying.get());
      platform = replaying.get();
    }
    std::unique_ptr<bumba::ScriptRecorder> recorder;
    std::unique_ptr<bumba::RecordingPlatform> recording;
    if (session.record != nullptr) {
      recorder = std::make_unique<bumba::ScriptRecorder>(
          [file = session.record](std::string_view text) {
            return std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
          },
          MonotonicMs);
      recorder->WriteHeader(BUMBA_VERSION, UtcNow());
      recording = std::make_unique<bumba::RecordingPlatform>(*platform, keys, *recorder);
      platform = recording.get();
    }
    bumba::Services services(*platform, keys, tones);
    bumba::GameState state;
    services.on_explosion = [&sdl_platform](const bumba::ExplosionRecord& blast) {
      sdl_platform.NoteExplosion(blast);
    };
    try {
      status = bumba::RunGame(services, state);
    } catch (const bumba::IllegalFunctionCall& failure) {
      Fatal(failure.what(), window->handle());
      status = 1;
    }
    if (recorder) {
      recorder->Finish();
      if (recorder->failed()) {
        std::fprintf(stderr, "bumbarabanovka: the recording %s could not be written in full\n",
                     options.record_path.c_str());
      }
    }
  }
  if (!config_path.empty() && loaded.problem.empty()) {  // a broken file stays for its owner to mend
    desktop::DesktopConfig remembered = loaded.config;
    remembered.window = window->windowed_rect();
    remembered.fullscreen = window->fullscreen();
    if (!desktop::SaveDesktopConfig(config_path, remembered)) {
      std::fprintf(stderr, "bumbarabanovka: could not write %s\n", config_path.string().c_str());
    }
  }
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
      std::fprintf(stderr, "bumbarabanovka: %s\n%s", command.error.c_str(),
                   bumba::desktop::UsageText().c_str());
      return 2;
    case bumba::desktop::CommandAction::kPlay: break;
  }
  Session session;
  if (!PrepareSession(command.options, session)) return 2;
  return Play(command.options, session);
}
