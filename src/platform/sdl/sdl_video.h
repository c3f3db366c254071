#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/sdl/logic/frame.h"
#include "platform/sdl/logic/layout.h"
#include "platform/sdl/logic/options.h"
#include "platform/sdl/logic/pacing.h"
#include "services/display.h"

namespace bumba::sdl {

/// The game's window: the 320 x 200 picture (or the text screen) at 4:3, letterboxed, scaled
/// sharply: a nearest-neighbour prescale by whole factors, then a linear pass to the 4:3 rectangle.
class Window {
 public:
  /// Opens the window as the options ask; on failure returns null and says why in `error`.
  static std::unique_ptr<Window> Open(const Options& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Shows what `display` shows now.
  void Present(const Display& display);
  /// Shows the last frame again (the window was exposed or resized).
  void Redraw();
  /// Switches between a window and desktop fullscreen.
  void ToggleFullscreen();
  /// The display's refresh period.
  [[nodiscard]] Nanoseconds refresh_ns() const { return refresh_ns_; }

 private:
  Window() = default;
  bool Create(const Options& options, std::string& error);
  void EnsurePrescaleTexture(const PrescaleFactors& factors);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_texture_ = nullptr;      // 320 x 200, nearest
  SDL_Texture* prescale_texture_ = nullptr;   // 320 kx by 200 ky, linear
  PrescaleFactors prescale_{0, 0};
  bool targets_supported_ = false;
  bool has_frame_ = false;
  Nanoseconds refresh_ns_ = 16'666'667;
  std::unique_ptr<ArgbFrame> frame_ = std::make_unique<ArgbFrame>();
};

}  // namespace bumba::sdl
