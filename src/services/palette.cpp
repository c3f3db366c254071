// SPDX-License-Identifier: MIT
#include "services/palette.h"

namespace bumba {
namespace {

// clang-format off
constexpr std::array<Rgb6, 16> kStandardColours = {{
    {0, 0, 0}, {0, 0, 42}, {0, 42, 0}, {0, 42, 42}, {42, 0, 0}, {42, 0, 42}, {42, 21, 0}, {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
}};

// Each level serves for red, green and blue alike; after the first jump of 5 the steps widen from
// 3 to 7.
constexpr std::array<std::uint8_t, 16> kGreyRamp = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
// clang-format on

/// One ring of 24 hues: a high level H and four lower levels L < a < b < c.
struct HueRing {
  // The order matters: kHueRings fills these by position.
  std::uint8_t high, low, a, b, c;
};

// Three groups with high levels 63, 28 and 16; within a group the low level rises, so the hues get
// paler. A ring's place here fixes its palette indices.
constexpr std::array<HueRing, 9> kHueRings = {{
    {63, 0, 16, 31, 47},
    {63, 31, 39, 47, 55},
    {63, 45, 49, 54, 58},
    {28, 0, 7, 14, 21},
    {28, 14, 17, 21, 24},
    {28, 20, 22, 24, 26},
    {16, 0, 4, 8, 12},
    {16, 8, 10, 12, 14},
    {16, 11, 12, 13, 15},
}};

// Goes round from blue through magenta, red, yellow, green and cyan. One channel stays at hi and
// one at lo while the third moves a single level per step, so the last entry leads back to the
// first.
constexpr std::array<Rgb6, 24> RingColours(const HueRing& ring) {
  const std::uint8_t hi = ring.high, lo = ring.low, a = ring.a, b = ring.b, c = ring.c;
  // clang-format off
  return {{
      {lo, lo, hi}, {a, lo, hi}, {b, lo, hi}, {c, lo, hi}, {hi, lo, hi}, {hi, lo, c}, {hi, lo, b}, {hi, lo, a},
      {hi, lo, lo}, {hi, a, lo}, {hi, b, lo}, {hi, c, lo}, {hi, hi, lo}, {c, hi, lo}, {b, hi, lo}, {a, hi, lo},
      {lo, hi, lo}, {lo, hi, a}, {lo, hi, b}, {lo, hi, c}, {lo, hi, hi}, {lo, c, hi}, {lo, b, hi}, {lo, a, hi},
  }};
  // clang-format on
}

constexpr Palette BuildDefaultPalette() {
  Palette palette{};
  for (std::size_t i = 0; i < 16; ++i) palette[i] = kStandardColours[i];
  for (std::size_t i = 0; i < 16; ++i) palette[16 + i] = {kGreyRamp[i], kGreyRamp[i], kGreyRamp[i]};
  for (std::size_t ring = 0; ring < kHueRings.size(); ++ring) {
    const auto colours = RingColours(kHueRings[ring]);
    // Index 65 is ring 1, hue 9: {hi, a, lo} of {63, 31, 39, 47, 55}, giving {63, 39, 31}. The
    // last ring ends at 32 + 24 * 8 + 23 = 247.
    for (std::size_t hue = 0; hue < colours.size(); ++hue) palette[32 + 24 * ring + hue] = colours[hue];
  }
  return palette;  // 248-255 stay black
}

constexpr Palette kDefaultPalette = BuildDefaultPalette();
// These stop the build if a table or the hue order shifts.
static_assert(kDefaultPalette[22] == Rgb6{20, 20, 20});
static_assert(kDefaultPalette[41] == Rgb6{63, 16, 0});
static_assert(kDefaultPalette[65] == Rgb6{63, 39, 31});
static_assert(kDefaultPalette[140] == Rgb6{28, 28, 14});
static_assert(kDefaultPalette[142] == Rgb6{21, 28, 14});
static_assert(kDefaultPalette[150] == Rgb6{14, 21, 28});

}  // namespace

const Palette& DefaultPalette() { return kDefaultPalette; }

}  // namespace bumba
