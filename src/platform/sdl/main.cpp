// SPDX-License-Identifier: MIT
// The windowed game: one window, the keyboard, square-wave tones.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/options.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_video.h"
#include "services/errors.h"
#include "services/services.h"
#include "shell/game.h"

namespace {

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Opens the video subsystem on a real display. The host library would otherwise fall back to an
// invisible off-screen window when there is none; that is only taken when asked for by name.
bool OpenDisplay() {
  const bool driver_named = Set("SDL_VIDEODRIVER");
  if (!driver_named && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "KMSDRM");  // a bare console is the only display left
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    if (!driver_named && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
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

int Play(const bumba::sdl::Options& options) {
  if (!OpenDisplay()) {
    std::fprintf(stderr, "bumbarabanovka: no display to open a window on (%s)\n", SDL_GetError());
    return 1;
  }
  std::string error;
  const std::unique_ptr<bumba::sdl::Window> window = bumba::sdl::Window::Open(options, error);
  if (!window) {
    std::fprintf(stderr, "bumbarabanovka: cannot open a window (%s)\n", error.c_str());
    SDL_Quit();
    return 1;
  }
  int status = 0;
  {
    bumba::KeyQueue keys;
    bumba::ToneQueue tones;
    bumba::sdl::ToneOutput tone_output(tones);
    tone_output.Start(options.mute);
    bumba::sdl::SdlPlatform platform(*window, tone_output, keys, tones);
    bumba::Services services(platform, keys, tones);
    bumba::GameState state;
    try {
      status = bumba::RunGame(services, state);
    } catch (const bumba::IllegalFunctionCall& failure) {
      std::fprintf(stderr, "%s\n", failure.what());
      status = 1;
    }
  }
  SDL_Quit();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const bumba::sdl::CommandLine command = bumba::sdl::ParseCommandLine(args);
  switch (command.action) {
    case bumba::sdl::CommandAction::kHelp: std::fputs(bumba::sdl::UsageText().c_str(), stdout); return 0;
    case bumba::sdl::CommandAction::kVersion: std::puts("bumbarabanovka " BUMBA_VERSION); return 0;
    case bumba::sdl::CommandAction::kUsageError:
      std::fprintf(stderr, "bumbarabanovka: %s\n%s", command.error.c_str(), bumba::sdl::UsageText().c_str());
      return 2;
    case bumba::sdl::CommandAction::kPlay: break;
  }
  return Play(command.options);
}
