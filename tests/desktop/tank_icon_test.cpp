// SPDX-License-Identifier: MIT
#include "desktop/tank_icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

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

// A little-endian number of `bytes` bytes at `at`.
std::size_t LittleEndian(const std::vector<std::uint8_t>& data, std::size_t at, int bytes) {
  std::size_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8U | data.at(at + static_cast<std::size_t>(i));
  return value;
}

// The icon's pixel (x, y) in a 32-bit icon bitmap (rows from the bottom up) and its mask bit.
struct BitmapPixel {
  std::uint32_t argb = 0;
  bool masked = false;
};
BitmapPixel PixelOfBitmap(const std::vector<std::uint8_t>& ico, std::size_t image, int side, int x, int y) {
  const auto at = [&](int row, int column) {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(side) + static_cast<std::size_t>(column);
  };
  const std::size_t colours = image + 40;
  const std::size_t mask_row_bytes = (static_cast<std::size_t>(side) + 31) / 32 * 4;
  const std::size_t mask =
      colours + 4 * at(side, 0) + static_cast<std::size_t>(side - 1 - y) * mask_row_bytes;
  const auto bit = static_cast<unsigned>(0x80U >> static_cast<unsigned>(x % 8));
  return {static_cast<std::uint32_t>(LittleEndian(ico, colours + 4 * at(side - 1 - y, x), 4)),
          (ico.at(mask + static_cast<std::size_t>(x / 8)) & bit) != 0};
}

TEST(TankIcon, TheWindowsIconFileHoldsEverySize) {
  const std::vector<std::uint8_t> ico = EncodeIconIco(kWindowsIconSizes);
  ASSERT_GE(ico.size(), 6U);
  EXPECT_EQ(LittleEndian(ico, 0, 2), 0U);
  EXPECT_EQ(LittleEndian(ico, 2, 2), 1U);  // an icon
  ASSERT_EQ(LittleEndian(ico, 4, 2), std::size(kWindowsIconSizes));
  std::size_t next = 6 + 16 * std::size(kWindowsIconSizes);  // the images follow the entries, in order
  for (std::size_t i = 0; i < std::size(kWindowsIconSizes); ++i) {
    const int size = kWindowsIconSizes[i];
    const std::size_t entry = 6 + 16 * i;
    EXPECT_EQ(LittleEndian(ico, entry, 2), static_cast<std::size_t>(size % 256) * 0x101U)
        << size;  // 256 is 0
    EXPECT_EQ(LittleEndian(ico, entry + 6, 2), 32U);
    const std::size_t length = LittleEndian(ico, entry + 8, 4);
    ASSERT_EQ(LittleEndian(ico, entry + 12, 4), next) << size;
    ASSERT_LE(next + length, ico.size());
    const TankIcon icon = DrawTankIcon(size);
    if (size == 256) {  // stored as its PNG
      const std::vector<std::uint8_t> png = EncodeIconPng(icon);
      EXPECT_TRUE(std::equal(png.begin(), png.end(), ico.begin() + static_cast<std::ptrdiff_t>(next),
                             ico.begin() + static_cast<std::ptrdiff_t>(next + length)));
    } else {  // a bitmap twice as tall as wide (colours, then mask), every pixel the icon's
      EXPECT_EQ(LittleEndian(ico, next, 4), 40U);
      EXPECT_EQ(LittleEndian(ico, next + 4, 4), static_cast<std::size_t>(size));
      EXPECT_EQ(LittleEndian(ico, next + 8, 4), static_cast<std::size_t>(2 * size));
      const std::vector<std::uint32_t> argb = IconArgb(icon);
      int wrong = 0;
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          const BitmapPixel pixel = PixelOfBitmap(ico, next, size, x, y);
          const std::uint32_t expected = argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                                              static_cast<std::size_t>(x)];
          if (pixel.argb != expected || pixel.masked != ((expected >> 24U) == 0)) ++wrong;
        }
      }
      EXPECT_EQ(wrong, 0) << size;
    }
    next += length;
  }
  EXPECT_EQ(next, ico.size());
}

}  // namespace
}  // namespace bumba::desktop
