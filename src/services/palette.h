// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

namespace bumba {

/// One palette entry: red, green and blue levels of 0-63, as the VGA DAC holds them.
struct Rgb6 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend constexpr bool operator==(const Rgb6&, const Rgb6&) = default;
};

using Palette = std::array<Rgb6, 256>;

/// The default 256-colour palette: 16 standard colours, a grey ramp, nine rings of 24 hues and
/// eight blacks. Loaded whenever the graphics screen is entered, never changed.
const Palette& DefaultPalette();

/// A 6-bit level scaled to 8 bits (0 -> 0, 63 -> 255) for hosts and PNG files.
constexpr std::uint8_t ScaleLevelTo8Bits(std::uint8_t level) {
  return static_cast<std::uint8_t>((level * 255 + 31) / 63);
}

}  // namespace bumba
