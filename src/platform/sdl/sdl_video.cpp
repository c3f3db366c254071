#include "platform/sdl/sdl_video.h"

namespace bumba::sdl {
namespace {
constexpr int kDefaultRefreshHz = 60;
constexpr const char* kTitle = "Бумбарабановка ||";
}  // namespace

std::unique_ptr<Window> Window::Open(const Options& options, std::string& error) {
  std::unique_ptr<Window> window(new Window());
  if (!window->Create(options, error)) return nullptr;
  return window;
}

bool Window::Create(const Options& options, std::string& error) {
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) desktop = {SDL_PIXELFORMAT_UNKNOWN, 1280, 1024, 0, nullptr};
  const int scale = options.scale > 0 ? options.scale : DefaultWindowScale(desktop.w, desktop.h);
  if (desktop.refresh_rate > 0) refresh_ns_ = 1'000'000'000 / desktop.refresh_rate;
  else refresh_ns_ = 1'000'000'000 / kDefaultRefreshHz;

  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, scale * kAspectWidth,
                             scale * kAspectHeight, flags);
  if (window_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kAspectWidth, kAspectHeight);
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  targets_supported_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
  frame_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     kScreenWidth, kScreenHeight);
  if (frame_texture_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetTextureScaleMode(frame_texture_, SDL_ScaleModeNearest);
  frame_->fill(0xFF000000U);
  SDL_UpdateTexture(frame_texture_, nullptr, frame_->data(), kScreenWidth * 4);
  has_frame_ = true;
  Redraw();
  return true;
}

Window::~Window() {
  if (prescale_texture_ != nullptr) SDL_DestroyTexture(prescale_texture_);
  if (frame_texture_ != nullptr) SDL_DestroyTexture(frame_texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

void Window::Present(const Display& display) {
  RenderFrame(display, *frame_);
  SDL_UpdateTexture(frame_texture_, nullptr, frame_->data(), kScreenWidth * 4);
  has_frame_ = true;
  Redraw();
}

void Window::EnsurePrescaleTexture(const PrescaleFactors& factors) {
  if (factors == prescale_ && prescale_texture_ != nullptr) return;
  if (prescale_texture_ != nullptr) SDL_DestroyTexture(prescale_texture_);
  prescale_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                        kScreenWidth * factors.x, kScreenHeight * factors.y);
  prescale_ = factors;
  if (prescale_texture_ != nullptr) SDL_SetTextureScaleMode(prescale_texture_, SDL_ScaleModeLinear);
}

void Window::Redraw() {
  if (!has_frame_) return;
  int drawable_w = 0;
  int drawable_h = 0;
  SDL_GetRendererOutputSize(renderer_, &drawable_w, &drawable_h);
  const PixelRect box = Letterbox(drawable_w, drawable_h);
  const SDL_Rect target{box.x, box.y, box.w, box.h};
  const PrescaleFactors factors = SharpPrescale(box);
  const bool exact = box.w % kScreenWidth == 0 && box.h % kScreenHeight == 0;
  if (targets_supported_ && !exact) EnsurePrescaleTexture(factors);

  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (targets_supported_ && !exact && prescale_texture_ != nullptr &&
      SDL_SetRenderTarget(renderer_, prescale_texture_) == 0) {
    SDL_RenderCopy(renderer_, frame_texture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, prescale_texture_, nullptr, &target);
  } else {
    // Whole factors both ways (or no render targets): nearest-neighbour straight to the window.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, frame_texture_, nullptr, &target);
  }
  SDL_RenderPresent(renderer_);
}

void Window::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace bumba::sdl
