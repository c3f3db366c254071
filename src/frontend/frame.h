// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

#include "services/display.h"

namespace bumba::frontend {

/// The 256 palette entries as pixels of the output's own format.
using HostColours = std::array<std::uint32_t, 256>;

/// Where the 8-bit channels of a 32-bit host pixel sit, and the bits that make it opaque.
struct ChannelLayout {
  int red_shift = 16;
  int green_shift = 8;
  int blue_shift = 0;
  std::uint32_t opaque_bits = 0xFF000000U;
};

/// The palette's 6-bit levels as host pixels of `layout`.
HostColours PaletteColours(const Palette& palette, const ChannelLayout& layout);

}  // namespace bumba::frontend
