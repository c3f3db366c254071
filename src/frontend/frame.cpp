// SPDX-License-Identifier: MIT
#include "frontend/frame.h"

namespace bumba::frontend {

// Precomputes a host pixel for each palette index, so that drawing needs one table lookup per
// colour.
HostColours PaletteColours(const Palette& palette, const ChannelLayout& layout) {
  HostColours colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const Rgb6& level = palette[i];
    // Widening to 32 bits before the shift keeps a channel placed at bit 24 out of int's sign bit.
    colours[i] = layout.opaque_bits | (std::uint32_t{ScaleLevelTo8Bits(level.red)} << layout.red_shift) |
                 (std::uint32_t{ScaleLevelTo8Bits(level.green)} << layout.green_shift) |
                 (std::uint32_t{ScaleLevelTo8Bits(level.blue)} << layout.blue_shift);
  }
  return colours;
}

}  // namespace bumba::frontend
