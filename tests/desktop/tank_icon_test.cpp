// SPDX-License-Identifier: MIT
#include "desktop/tank_icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace bumba::desktop {
namespace {

// Whether the icon's pixel (x, y) is the tank's rather than the background's.
bool IsTank(const TankIcon& icon, int x, int y) {
  const auto at =
      static_cast<std::size_t>(y) * static_cast<std::size_t>(icon.size) + static_cast<std::size_t>(x);
  return icon.indices[at] != icon.transparent;
}

TEST(TankIcon, EverySizeIsTheWholeTankCentredOnClearGround) {
  for (const int size : kIconSizes) {
    const TankIcon icon = DrawTankIcon(size);
    ASSERT_EQ(icon.indices.size(), static_cast<std::size_t>(size * size));
    const auto opaque = [&](int x, int y) { return IsTank(icon, x, y); };
    int left = size, right = -1, top = size, bottom = -1;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        if (!opaque(x, y)) continue;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    // The tank is wider than tall: it spans the width, centred up and down within a pixel.
    EXPECT_EQ(left, 0) << size;
    EXPECT_EQ(right, size - 1) << size;
    EXPECT_LE(std::abs(top - (size - 1 - bottom)), 1) << size;
    const std::vector<std::uint32_t> argb = IconArgb(icon);
    for (std::size_t i = 0; i < argb.size(); ++i) {
      ASSERT_EQ(argb[i] >> 24, icon.indices[i] == icon.transparent ? 0U : 0xFFU) << size << " at " << i;
    }
  }
}

// The page's icons: the tank inside the margin; an opaque one has no see-through pixel, and a
// maskable one keeps the whole tank inside the circle of 80 % of the side that every mask leaves.
TEST(TankIcon, WebIconsKeepTheirMarginAndTheMaskableOneItsSafeCircle) {
  for (const WebIcon& web : kWebIcons) {
    SCOPED_TRACE(web.name);
    const TankIcon icon = DrawTankIcon(web.size, web.frame);
    const int size = web.size;
    ASSERT_EQ(icon.indices.size(), static_cast<std::size_t>(size * size));
    int left = size, right = -1, top = size, bottom = -1;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        if (!IsTank(icon, x, y)) continue;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    const int margin = size * web.frame.margin_percent / 100;
    EXPECT_GE(left, margin);
    EXPECT_LE(right, size - 1 - margin);
    EXPECT_LE(std::abs(left - (size - 1 - right)), 1);   // centred across
    EXPECT_GE(right - left + 1, size - 2 * margin - 2);  // and as wide as the margin allows
    const std::vector<std::uint32_t> argb = IconArgb(icon);
    const bool any_clear =
        std::any_of(argb.begin(), argb.end(), [](std::uint32_t p) { return p >> 24 == 0; });
    EXPECT_EQ(any_clear, !web.frame.opaque);
    if (std::string(web.name).find("maskable") != std::string::npos) {
      EXPECT_TRUE(web.frame.opaque);
      const double half = size / 2.0;
      double farthest = 0;  // of the tank's pixels' centres from the middle
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          if (!IsTank(icon, x, y)) continue;
          farthest = std::max(farthest, std::hypot(x + 0.5 - half, y + 0.5 - half));
        }
      }
      EXPECT_LE(farthest, 0.4 * size);
    }
  }
}

}  // namespace
}  // namespace bumba::desktop
