#pragma once

namespace bumba::sdl {

/// A rectangle in host pixels.
struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

/// Whole factors of the nearest-neighbour prescale, across and down.
struct PrescaleFactors {
  int x = 1;
  int y = 1;
  friend constexpr bool operator==(const PrescaleFactors&, const PrescaleFactors&) = default;
};

/// The 4:3 window of scale N is N x 320 by N x 240: each of the 200 rows 1.2 pixels tall.
inline constexpr int kAspectWidth = 320;
inline constexpr int kAspectHeight = 240;

/// The default window scale: the largest N whose N x 320 by N x 240 fits in 90 % of the desktop,
/// and at least 2.
int DefaultWindowScale(int desktop_w, int desktop_h);

/// The largest 4:3 rectangle centred in a drawable of w x h pixels (black bars fill the rest).
PixelRect Letterbox(int drawable_w, int drawable_h);

/// The nearest-neighbour factors that bring 320 x 200 up to at least the target rectangle, so the
/// final linear pass only shrinks, by less than 2: every row comes out equally thick.
PrescaleFactors SharpPrescale(const PixelRect& target);

}  // namespace bumba::sdl
