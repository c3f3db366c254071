/*
 * Integer arithmetic that sizes the picture: a starting window scale, a 4:3 rectangle within a
 * drawable, and whole enlargement factors for a target rectangle.
 */
#include "platform/sdl/logic/layout.h"

#include <algorithm>

#include "services/display.h"

namespace bumba::sdl {
namespace {
constexpr int kMinimumScale = 2;
constexpr int kLargestPrescale = 16;  // 5120 x 3200: within every renderer's texture limit

int CeilDiv(int value, int divisor) { return (value + divisor - 1) / divisor; }
}  // namespace

int DefaultWindowScale(int desktop_w, int desktop_h) {
  // 90 % of the desktop, in whole pixels: N x 320 <= 0.9 w  <=>  N x 3200 <= 9 w.
  const int across = desktop_w * 9 / (kAspectWidth * 10);
  // A 1920 x 1080 desktop gives 5 across and 4 down, so the scale is 4.
  const int down = desktop_h * 9 / (kAspectHeight * 10);
  return std::max(kMinimumScale, std::min(across, down));
}

PixelRect Letterbox(int drawable_w, int drawable_h) {
  if (drawable_w <= 0 || drawable_h <= 0) return {};
  int w = drawable_w;
  int h = drawable_w * 3 / 4;
  // Full width is too tall here, so height decides: 1920 x 1080 gives 1440 x 1080 at x = 240.
  if (h > drawable_h) {
    h = drawable_h;
    w = drawable_h * 4 / 3;
  }
  return {(drawable_w - w) / 2, (drawable_h - h) / 2, w, h};
}

PrescaleFactors SharpPrescale(const PixelRect& target) {
  // Rounds up: a 1440 x 1080 target gives factors 5 and 6, or 1600 x 1200.
  const int x = CeilDiv(std::max(target.w, 1), kScreenWidth);
  const int y = CeilDiv(std::max(target.h, 1), kScreenHeight);
  return {std::clamp(x, 1, kLargestPrescale), std::clamp(y, 1, kLargestPrescale)};
}

}  // namespace bumba::sdl
