// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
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
};

/// The icon at `size` x `size` pixels.
TankIcon DrawTankIcon(int size);

/// The icon as 32-bit pixels, alpha in the top byte, then red, green and blue.
std::vector<std::uint32_t> IconArgb(const TankIcon& icon);

/// The icon as a PNG file whose background is transparent (a tRNS chunk).
std::vector<std::uint8_t> EncodeIconPng(const TankIcon& icon);

}  // namespace bumba::desktop
