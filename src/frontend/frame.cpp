// SPDX-License-Identifier: MIT
#include "frontend/frame.h"

namespace bumba::frontend {

HostColours PaletteColours(const Palette& palette, const ChannelLayout& layout) {
  HostColours colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const Rgb6& level = palette[i];
    colours[i] = layout.opaque_bits | (std::uint32_t{ScaleLevelTo8Bits(level.red)} << layout.red_shift) |
                 (std::uint32_t{ScaleLevelTo8Bits(level.green)} << layout.green_shift) |
                 (std::uint32_t{ScaleLevelTo8Bits(level.blue)} << layout.blue_shift);
  }
  return colours;
}

bool ScreenSnapshot::Matches(const Display& display) {
  if (!valid_ || display.mode() != mode_) return false;
  if (display.revision() == revision_) return true;
  const bool same = mode_ == ScreenMode::kGraphics ? display.pixels() == pixels_ : display.cells() == cells_;
  if (same) revision_ = display.revision();
  return same;
}

void ScreenSnapshot::Take(const Display& display) {
  valid_ = true;
  mode_ = display.mode();
  revision_ = display.revision();
  if (mode_ == ScreenMode::kGraphics) {
    pixels_ = display.pixels();
  } else {
    cells_ = display.cells();
  }
}

}  // namespace bumba::frontend
