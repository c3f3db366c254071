// SPDX-License-Identifier: MIT
#pragma once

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

/// The default window scale: the largest N whose N x 320 by N x 240 fits in 90 % of the desktop,
/// and at least 2.
int DefaultWindowScale(int desktop_w, int desktop_h);

/// The largest 4:3 rectangle centred in a drawable of w x h pixels (black bars fill the rest).
PixelRect Letterbox(int drawable_w, int drawable_h);

}  // namespace bumba::frontend
