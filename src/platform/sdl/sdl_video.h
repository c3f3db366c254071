// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "desktop/options.h"
#include "desktop/window_plan.h"
#include "frontend/frame.h"
#include "frontend/layout.h"
#include "frontend/pacing.h"
#include "frontend/sharp_scaler.h"
#include "services/display.h"

namespace bumba::sdl {

using frontend::Nanoseconds;

/// The game's window: the 320 x 200 picture (or the text screen) at 4:3, letterboxed, scaled
/// sharply on the CPU to the window's own pixels (SharpScaler), so no GPU or software OpenGL
/// does any scaling. The picture goes out through the window surface; only a high-DPI window,
/// whose surface would have fewer pixels than the screen shows, takes a renderer and a texture of
/// its full pixel size instead (BUMBA_PRESENT_WITH_RENDERER=1 asks for that path anywhere).
class Window {
 public:
  /// Opens the window as planned, with the tank as its icon; on failure returns null and says why
  /// in `error`.
  static std::unique_ptr<Window> Open(const desktop::WindowPlan& plan, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Shows what `display` shows now.
  void Present(const Display& display);
  /// Shows the last frame again (the window was exposed or resized); nothing before the first.
  void Redraw();
  /// Switches between a window and desktop fullscreen.
  void ToggleFullscreen();
  /// Fullscreen, or a window.
  void SetFullscreen(bool fullscreen);
  /// Makes the window `scale` times 320 x 240 (320 x 200 with square pixels); in fullscreen, the
  /// window that it leaves fullscreen for.
  void SetScale(int scale, PortAspect aspect);
  /// How the picture fills the window from now on; it is drawn again at once.
  void SetFit(const frontend::PictureFit& fit);
  /// True in fullscreen.
  [[nodiscard]] bool fullscreen() const;
  /// The window moved or was resized: remembers its place and size while it is not fullscreen.
  void NoteGeometry();
  /// The window's place and size when last it was a window (what the settings file keeps).
  [[nodiscard]] frontend::PixelRect windowed_rect() const { return windowed_; }
  /// Sets the title (unchanged titles are not sent again).
  void SetTitle(const std::string& title);
  /// Shows or hides the mouse pointer over the window.
  void ShowPointer(bool visible);
  /// The host window, for message boxes.
  [[nodiscard]] SDL_Window* handle() const { return window_; }
  /// The display's refresh period.
  [[nodiscard]] Nanoseconds refresh_ns() const { return refresh_ns_; }
  /// How long before its refresh a frame may be handed over: a renderer that waits for the
  /// refresh holds it; the window surface shows it at once.
  [[nodiscard]] Nanoseconds present_early_ns() const;

 private:
  Window() = default;
  bool Create(const desktop::WindowPlan& plan, std::string& error);
  void SetIcon();
  bool CreateRenderer(std::string& error);
  void Paint(frontend::Redraw redraw);
  void PaintSurface(frontend::Redraw redraw);
  void PaintTexture(frontend::Redraw redraw);
  void AdoptSurfaceFormat(const SDL_PixelFormat& format);
  void AdoptLayout(const frontend::ChannelLayout& layout);
  std::vector<frontend::PixelRect> ScaleInto(std::uint32_t* pixels, int width, int height, int pitch_px,
                                             frontend::Redraw redraw);

  SDL_Window* window_ = nullptr;
  frontend::PixelRect windowed_{};
  std::string title_;
  int pointer_shown_ = -1;  // unknown at first
  // The surface path.
  SDL_Surface* surface_ = nullptr;
  bool surface_direct_ = false;  // 32-bit pixels of 8-bit channels: drawn in place
  // The high-DPI path.
  SDL_Renderer* renderer_ = nullptr;
  bool vsync_ = false;
  SDL_Texture* texture_ = nullptr;
  int texture_w_ = 0;
  int texture_h_ = 0;

  Palette palette_ = DefaultPalette();
  frontend::ChannelLayout layout_{};
  frontend::HostColours colours_ = frontend::PaletteColours(palette_, layout_);
  std::uint32_t black_ = 0;
  std::vector<std::uint32_t> buffer_;  // the scaled picture when it is not drawn in place
  frontend::SharpScaler scaler_{};
  std::unique_ptr<PixelBuffer> indices_ = std::make_unique<PixelBuffer>();
  Nanoseconds refresh_ns_ = 16'666'667;
  bool presented_ = false;  // a frame has been shown
  bool size_owed_ = false;  // a size chosen in fullscreen, for the window when it leaves it
};

}  // namespace bumba::sdl
