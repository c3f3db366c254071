// SPDX-License-Identifier: MIT
#include "frontend/frame.h"

#include <gtest/gtest.h>

namespace bumba::frontend {
namespace {

TEST(Frame, PaletteLevelsBecomeHostPixelsOfTheGivenLayout) {
  const HostColours argb = PaletteColours(DefaultPalette(), ChannelLayout{});
  EXPECT_EQ(argb[41], 0xFFFF4100U);   // (63, 16, 0)
  // Levels run 0 to 63 and scale to 0 to 255 with rounding: 14 * 255 / 63 = 56.67 gives 57 (0x39),
  // where cutting off the fraction would give 56.
  EXPECT_EQ(argb[140], 0xFF717139U);  // (28, 28, 14)
  EXPECT_EQ(argb[0], 0xFF000000U);
  const HostColours xbgr = PaletteColours(DefaultPalette(), ChannelLayout{0, 8, 16, 0});  // no alpha
  EXPECT_EQ(xbgr[41], 0x000041FFU);
  EXPECT_EQ(xbgr[0], 0U);
}

}  // namespace
}  // namespace bumba::frontend
