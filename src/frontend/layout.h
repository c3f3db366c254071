// SPDX-License-Identifier: MIT
#pragma once

#include "portmenu/port_menu.h"

namespace bumba::frontend {

/// A rectangle in host pixels.
struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

/// The 4:3 window of scale N is N x 320 by N x 240: each of the 200 rows 1.2 pixels tall.
inline constexpr int kAspectWidth = 320;
inline constexpr int kAspectHeight = 240;

/// The height of the window of scale 1 (320 wide) for `aspect`: 240 at 4:3, 200 with square
/// pixels (8:5), where each game row is one row of the window.
constexpr int AspectHeight(PortAspect aspect) {
  return aspect == PortAspect::kSquare ? kScreenHeight : kAspectHeight;
}

/// The default window scale: the largest N whose N x 320 by N x 240 fits in 90 % of the desktop,
/// and at least 2.
int DefaultWindowScale(int desktop_w, int desktop_h);

/// The largest 4:3 rectangle centred in a drawable of w x h pixels (black bars fill the rest).
PixelRect Letterbox(int drawable_w, int drawable_h);

/// How the picture fills what it is drawn into: the port menu's scaling and aspect.
struct PictureFit {
  PortScaling scaling = PortScaling::kSharp;
  PortAspect aspect = PortAspect::kFourThree;
  friend constexpr bool operator==(const PictureFit&, const PictureFit&) = default;
};

/// Screen rows per game row at `scale` screen columns per game column, whole, for `aspect`: the
/// same (square pixels, 8:5), or 1.2 times as many rounded to the nearest (4:3).
int WholeRowHeight(int scale, PortAspect aspect);

/// The picture's rectangle in a drawable of w x h: sharp, the largest centred one of its aspect
/// (Letterbox at 4:3); whole, the largest whole multiple of its pixels that fits, centred (the
/// sharp one where not even one does); fill, all of it.
PixelRect PictureBox(int drawable_w, int drawable_h, const PictureFit& fit);

}  // namespace bumba::frontend
