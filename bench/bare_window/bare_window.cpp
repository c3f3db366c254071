// SPDX-License-Identifier: MIT
// The least an SDL program does to show a window: what the benchmark compares the game's start-up
// and idle with. It opens a window of the game's size the way the game does (the window surface,
// no OpenGL), fills it black once, writes "present NS" (monotonic nanoseconds, as the game's
// frame trace does) to the file BUMBA_TRACE_FRAMES names, then waits for events until closed.
//
//     bumba_bare_window [--scale N]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

long long MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  int scale = 2;
  if (argc == 3 && std::string_view(argv[1]) == "--scale") scale = std::atoi(argv[2]);
  if (scale < 1) scale = 1;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bumba_bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window =
      SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale,
                       240 * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr) {
    std::fprintf(stderr, "bumba_bare_window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_UpdateWindowSurface(window);
  const long long shown_ns = MonotonicNs();
  if (const char* path = std::getenv("BUMBA_TRACE_FRAMES"); path != nullptr && *path != '\0') {
    if (std::FILE* trace = std::fopen(path, "w")) {
      std::fprintf(trace, "present %lld\n", shown_ns);
      std::fclose(trace);
    }
  }
  SDL_Event event;
  while (SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT) {
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
