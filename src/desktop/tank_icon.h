// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "services/palette.h"

namespace bumba::desktop {

/// The sizes of the desktop icons installed, in pixels a side.
inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

/// The game's icon: the tank of model 1 as the battle draws it, cropped, scaled nearest-neighbour
/// to a square at the game's 5:6 pixel shape, on a transparent background.
struct TankIcon {
  int size = 0;
  std::vector<std::uint8_t> indices;  // size x size palette indices, row by row
  Palette palette{};
  std::uint8_t transparent = 0;  // the index of the see-through background
  bool opaque = false;           // the background is solid black instead
};

/// How the tank sits in its square: the share of each side left clear around it, and whether the
/// ground is solid black (a maskable icon, which the system cuts to a shape of its own, must keep
/// the tank inside the middle circle and fill the rest) or see-through.
struct IconFrame {
  int margin_percent = 0;
  bool opaque = false;
};

/// An icon of the web page: its file name in the page's icons/ folder, its size and its frame.
struct WebIcon {
  const char* name = "";
  int size = 0;
  IconFrame frame{};
};

/// The page's icons: the manifest's two (and one maskable), the favicon and the touch icon.
inline constexpr WebIcon kWebIcons[] = {
    {"icon-192.png", 192, {}},
    {"icon-512.png", 512, {}},
    {"icon-maskable-512.png", 512, {15, true}},
    {"favicon-32.png", 32, {}},
    {"apple-touch-icon.png", 180, {8, true}},
};

/// The icon at `size` x `size` pixels, framed as `frame` says.
TankIcon DrawTankIcon(int size, const IconFrame& frame = {});

/// The icon as 32-bit pixels, alpha in the top byte, then red, green and blue.
std::vector<std::uint32_t> IconArgb(const TankIcon& icon);

/// The icon as a PNG file whose background is transparent (a tRNS chunk) unless it is opaque.
std::vector<std::uint8_t> EncodeIconPng(const TankIcon& icon);

/// The sizes in the Windows program's icon: its file, its shortcuts and its taskbar button.
inline constexpr int kWindowsIconSizes[] = {16, 24, 32, 48, 64, 256};

/// An icon file of Windows (.ico) with the icon at each of `sizes` (1 to 256): 32-bit bitmaps with
/// their masks, which every Windows reads, and the 256 one a PNG, as Windows stores that size.
std::vector<std::uint8_t> EncodeIconIco(std::span<const int> sizes);

}  // namespace bumba::desktop
