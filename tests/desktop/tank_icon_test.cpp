// SPDX-License-Identifier: MIT
#include "desktop/tank_icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace bumba::desktop {
namespace {

TEST(TankIcon, EverySizeIsTheWholeTankCentredOnClearGround) {
  for (const int size : kIconSizes) {
    const TankIcon icon = DrawTankIcon(size);
    ASSERT_EQ(icon.indices.size(), static_cast<std::size_t>(size * size));
    const auto opaque = [&](int x, int y) {
      return icon.indices[static_cast<std::size_t>(y * size + x)] != icon.transparent;
    };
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

}  // namespace
}  // namespace bumba::desktop
