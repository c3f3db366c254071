// SPDX-License-Identifier: MIT
#include "frontend/layout.h"

#include <algorithm>

namespace bumba::frontend {
namespace {
// Integer arithmetic that sizes the window and places the picture in it. PictureBox chooses by
// scaling mode and leaves the plain 4:3 fit to Letterbox; no state is kept between calls.
constexpr int kMinimumScale = 2;
}  // namespace

int DefaultWindowScale(int desktop_w, int desktop_h) {
  // 90 % of the desktop, in whole pixels: N x 320 <= 0.9 w  <=>  N x 3200 <= 9 w.
  const int across = desktop_w * 9 / (kAspectWidth * 10);
  const int down = desktop_h * 9 / (kAspectHeight * 10);
  // The minimum is applied last, so on a small desktop the window may exceed the 90 %.
  return std::max(kMinimumScale, std::min(across, down));
}

int WholeRowHeight(int scale, PortAspect aspect) {
  // Adding 5 rounds to nearest: scale 3 gives 41 / 10 = 4.
  return aspect == PortAspect::kSquare ? scale : (scale * 12 + 5) / 10;
}

PixelRect PictureBox(int drawable_w, int drawable_h, const PictureFit& fit) {
  if (drawable_w <= 0 || drawable_h <= 0) return {};
  if (fit.scaling == PortScaling::kFill) return {0, 0, drawable_w, drawable_h};
  if (fit.scaling == PortScaling::kWhole) {
    // Width sets the first guess, then height lowers it: 1920 x 1080 at 4:3 goes from 6 to 4,
    // giving 1280 x 1000.
    int scale = drawable_w / kScreenWidth;
    while (scale > 0 && WholeRowHeight(scale, fit.aspect) * kScreenHeight > drawable_h) --scale;
    if (scale > 0) {
      const int w = scale * kScreenWidth;
      const int h = WholeRowHeight(scale, fit.aspect) * kScreenHeight;
      return {(drawable_w - w) / 2, (drawable_h - h) / 2, w, h};
    }
  }
  // Whole scaling also lands here when not even scale 1 fits.
  if (fit.aspect == PortAspect::kFourThree) return Letterbox(drawable_w, drawable_h);
  int w = drawable_w;
  int h = drawable_w * kScreenHeight / kScreenWidth;
  if (h > drawable_h) {
    h = drawable_h;
    w = drawable_h * kScreenWidth / kScreenHeight;
  }
  return {(drawable_w - w) / 2, (drawable_h - h) / 2, w, h};
}

PixelRect Letterbox(int drawable_w, int drawable_h) {
  if (drawable_w <= 0 || drawable_h <= 0) return {};
  int w = drawable_w;
  int h = drawable_w * 3 / 4;
  // Full width is too tall, so height decides: 1920 x 1080 gives 1440 x 1080 at x = 240.
  if (h > drawable_h) {
    h = drawable_h;
    w = drawable_h * 4 / 3;
  }
  return {(drawable_w - w) / 2, (drawable_h - h) / 2, w, h};
}

}  // namespace bumba::frontend
