// SPDX-License-Identifier: MIT
#include "platform/sdl/sdl_video.h"

#include <cstdlib>

#include "desktop/tank_icon.h"
#include "desktop/window_status.h"
#include "platform/sdl/sdl_x11_title.h"

namespace bumba::sdl {
namespace {

// Opens the SDL window and turns each frame into pixels on it. Present copies the shown palette
// indices and refreshes the colour table; Paint then takes the renderer path if Create made a
// renderer, else the surface path. Both call ScaleInto, which writes host pixels and returns the
// rectangles it rewrote, and only those are passed on. layout_, colours_ and black_ must match the
// pixel format being written, so they change together in AdoptLayout.
constexpr int kDefaultRefreshHz = 60;
constexpr int kBytesPerPixel = 4;
constexpr int kWindowIconSize = 64;  // window managers scale it to what they show

// A switch the environment turns on: set, not empty and not 0.
bool SwitchedOn(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0' && *value != '0';
}

// More pixels than points: the system would enlarge a surface of the window's size once more.
bool HighDpi(SDL_Window* window) {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window, &w, &h);
  // Starting from the window's size makes an SDL older than 2.26, which has no pixel query, answer
  // false here.
  int pixel_w = w;
  int pixel_h = h;
#if SDL_VERSION_ATLEAST(2, 26, 0)
  SDL_GetWindowSizeInPixels(window, &pixel_w, &pixel_h);
#endif
  return pixel_w > w || pixel_h > h;
}

// Counts the zero bits below the lowest set one: 0x00FF0000 gives 16, 0x000000FF gives 0. An empty
// mask also gives 0; without that test the loop would not end.
int Shift(Uint32 mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1U) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const desktop::WindowPlan& plan, std::string& error) {
  // The constructor is private, so std::make_unique cannot reach it. If Create fails halfway, the
  // destructor releases what was already made.
  std::unique_ptr<Window> window(new Window());
  if (!window->Create(plan, error)) return nullptr;
  return window;
}

bool Window::Create(const desktop::WindowPlan& plan, std::string& error) {
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
    desktop = {SDL_PIXELFORMAT_UNKNOWN, 1280, 1024, 0, nullptr};
  }
  refresh_ns_ = 1'000'000'000 / (desktop.refresh_rate > 0 ? desktop.refresh_rate : kDefaultRefreshHz);

  // The window surface as the system's own pixels: without this the host library would open an
  // OpenGL context only to find out whether to put the surface in a texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (plan.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  title_ = desktop::WindowTitle(false, "");
  const int x = plan.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : plan.rect.x;
  const int y = plan.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : plan.rect.y;
  window_ = SDL_CreateWindow(title_.c_str(), x, y, plan.rect.w, plan.rect.h, flags);
  if (window_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  windowed_ = plan.rect;
  NoteGeometry();
  SetX11Title(window_, title_);
#ifndef _WIN32
  // On Windows the window has its icon already: the host library gives its windows the program's
  // first icon, the tank of its resource; drawing it again would only delay the first picture.
  SetIcon();
#endif
  // The picture as remembered from the first frame on, in a window no smaller than its scale 1.
  scaler_.set_fit(plan.fit);
  SDL_SetWindowMinimumSize(window_, frontend::kAspectWidth, frontend::AspectHeight(plan.fit.aspect));
  if ((HighDpi(window_) || SwitchedOn("BUMBA_PRESENT_WITH_RENDERER")) && !CreateRenderer(error)) return false;
  if (renderer_ == nullptr && SDL_GetWindowSurface(window_) == nullptr) {
    error = SDL_GetError();
    return false;
  }
  return true;  // nothing painted: the first frame shown is the game's first finished picture
}

bool Window::CreateRenderer(std::string& error) {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  vsync_ = renderer_ != nullptr;
  // Second try without vsync. vsync_ keeps the result of the first, so present_early_ns gives 0
  // for this renderer.
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  AdoptLayout(frontend::ChannelLayout{});  // the texture is ARGB8888
  return true;
}

// Texture, renderer, window: each goes before what it was made from. The window surface belongs to
// SDL and goes with the window.
Window::~Window() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

Nanoseconds Window::present_early_ns() const { return vsync_ ? frontend::FramePacer::kVsyncEarly : 0; }

void Window::Present(const Display& display) {
  // The indices are kept in indices_ so that Redraw can paint again without a Display.
  display.ShownIndices(*indices_);
  if (display.palette() != palette_) {
    palette_ = display.palette();
    colours_ = frontend::PaletteColours(palette_, layout_);
  }
  Paint(presented_ ? frontend::Redraw::kChangedRows : frontend::Redraw::kEverything);
  presented_ = true;
}

void Window::Redraw() {
  // Before the first frame there is nothing to show again.
  if (presented_) Paint(frontend::Redraw::kEverything);
}

void Window::Paint(frontend::Redraw redraw) {
  if (renderer_ != nullptr) {
    PaintTexture(redraw);
  } else {
    PaintSurface(redraw);
  }
}

// pitch_px counts pixels, not bytes, so a surface's pitch has to be divided by kBytesPerPixel
// first.
std::vector<frontend::PixelRect> Window::ScaleInto(std::uint32_t* pixels, int width, int height, int pitch_px,
                                                   frontend::Redraw redraw) {
  return scaler_.Scale(*indices_, colours_, black_, frontend::ScaleTarget{pixels, width, height, pitch_px},
                       redraw);
}

// A loss of 0 means a channel has all 8 bits. RGB565 has 2 bytes per pixel and losses of 3, 2 and
// 3, so it goes through buffer_.
void Window::AdoptSurfaceFormat(const SDL_PixelFormat& format) {
  surface_direct_ =
      format.BytesPerPixel == kBytesPerPixel && format.Rloss == 0 && format.Gloss == 0 && format.Bloss == 0;
  frontend::ChannelLayout layout;  // otherwise ARGB8888, converted band by band
  // Masks 0xFF0000, 0xFF00 and 0xFF give shifts 16, 8 and 0. The alpha mask serves as the opaque
  // bits, 0 if the format has no alpha.
  if (surface_direct_) layout = {Shift(format.Rmask), Shift(format.Gmask), Shift(format.Bmask), format.Amask};
  AdoptLayout(layout);
}

void Window::AdoptLayout(const frontend::ChannelLayout& layout) {
  layout_ = layout;
  colours_ = frontend::PaletteColours(palette_, layout_);
  // Black has no colour bits, so only the opaque bits are left.
  black_ = layout_.opaque_bits;
}

void Window::PaintSurface(frontend::Redraw redraw) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after a resize
  if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return;
  // Another surface may have another format and does not hold the last picture, so changed rows
  // alone would not fill it.
  if (surface != surface_) {
    surface_ = surface;
    AdoptSurfaceFormat(*surface->format);
    redraw = frontend::Redraw::kEverything;
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  std::vector<frontend::PixelRect> rects;
  if (surface_direct_) {
    rects = ScaleInto(static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
                      surface->pitch / kBytesPerPixel, redraw);
  } else {
    buffer_.resize(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h));
    rects = ScaleInto(buffer_.data(), surface->w, surface->h, surface->w, redraw);
    for (const frontend::PixelRect& rect : rects) {
      // The source offset counts pixels, the target offset bytes. For a rectangle at (10, 2) on a
      // 640-wide surface with 2-byte pixels and a pitch of 1280, they are 2 * 640 + 10 = 1290 and
      // 2 * 1280 + 20 = 2580.
      const std::uint32_t* from = buffer_.data() + static_cast<std::ptrdiff_t>(rect.y) * surface->w + rect.x;
      auto* to = static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(rect.y) * surface->pitch +
                 static_cast<std::ptrdiff_t>(rect.x) * surface->format->BytesPerPixel;
      SDL_ConvertPixels(rect.w, rect.h, SDL_PIXELFORMAT_ARGB8888, from, surface->w * kBytesPerPixel,
                        surface->format->format, to, surface->pitch);
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  // Tested only after the unlock, so that an unchanged frame does not leave the surface locked.
  if (rects.empty()) return;
  std::vector<SDL_Rect> update;
  update.reserve(rects.size());
  for (const frontend::PixelRect& rect : rects) update.push_back({rect.x, rect.y, rect.w, rect.h});
  SDL_UpdateWindowSurfaceRects(window_, update.data(), static_cast<int>(update.size()));
}

void Window::PaintTexture(frontend::Redraw redraw) {
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) return;
  if (texture_ == nullptr || width != texture_w_ || height != texture_h_) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    // texture_ is null now, so the next paint tries again.
    if (texture_ == nullptr) return;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);  // one texel per pixel: no scaling left
    texture_w_ = width;
    texture_h_ = height;
    // A new texture's contents are undefined until written.
    redraw = frontend::Redraw::kEverything;
  }
  buffer_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const std::vector<frontend::PixelRect> rects = ScaleInto(buffer_.data(), width, height, width, redraw);
  for (const frontend::PixelRect& rect : rects) {
    const SDL_Rect area{rect.x, rect.y, rect.w, rect.h};
    SDL_UpdateTexture(texture_, &area, buffer_.data() + static_cast<std::ptrdiff_t>(rect.y) * width + rect.x,
                      width * kBytesPerPixel);
  }
  if (rects.empty()) return;
  // The whole texture is copied even for a small change, since the back buffer cannot be relied on
  // after a present.
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void Window::ToggleFullscreen() {
  // Must come before the switch, while the windowed place and size can still be read.
  NoteGeometry();
  SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::SetFullscreen(bool fullscreen_wanted) {
  if (fullscreen_wanted != fullscreen()) ToggleFullscreen();
}

void Window::SetScale(int scale, PortAspect aspect) {
  if (scale < 1) return;
  const int w = scale * frontend::kAspectWidth;
  const int h = scale * frontend::AspectHeight(aspect);
  if (fullscreen()) {
    // The window manager brings back the size the window had: this one is set once it has.
    windowed_.w = w;
    windowed_.h = h;
    size_owed_ = true;
    return;
  }
  SDL_SetWindowSize(window_, w, h);
  NoteGeometry();
}

void Window::SetFit(const frontend::PictureFit& fit) {
  scaler_.set_fit(fit);
  // 320 x 200 is a whole window with square pixels, too small at 4:3 (the host enlarges it).
  SDL_SetWindowMinimumSize(window_, frontend::kAspectWidth, frontend::AspectHeight(fit.aspect));
  Redraw();
}

bool Window::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void Window::NoteGeometry() {
  const Uint32 flags = SDL_GetWindowFlags(window_);
  if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED |
                SDL_WINDOW_MINIMIZED)) != 0) {
    return;
  }
  if (size_owed_) {  // out of fullscreen, at last: the size chosen while it lasted
    size_owed_ = false;
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
  }
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
}

void Window::SetTitle(const std::string& title) {
  if (title == title_) return;
  title_ = title;
  SDL_SetWindowTitle(window_, title_.c_str());
  // Comes after SDL's own call so that these property values are the ones that stay.
  SetX11Title(window_, title_);
}

void Window::ShowPointer(bool visible) {
  // The initial -1 equals neither 0 nor 1, so the first call reaches SDL.
  if (pointer_shown_ == static_cast<int>(visible)) return;
  pointer_shown_ = static_cast<int>(visible);
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void Window::SetIcon() {
  const desktop::TankIcon icon = desktop::DrawTankIcon(kWindowIconSize);
  std::vector<std::uint32_t> pixels = desktop::IconArgb(icon);
  // The surface borrows the vector's memory, so pixels must outlive it. SDL keeps its own copy of
  // the icon, which lets the surface be freed right after.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      pixels.data(), icon.size, icon.size, 32, icon.size * kBytesPerPixel, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;  // a window without an icon still plays
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

}  // namespace bumba::sdl
