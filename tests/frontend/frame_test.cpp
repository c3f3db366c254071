// SPDX-License-Identifier: MIT
#include "frontend/frame.h"

#include <gtest/gtest.h>

#include <memory>

namespace bumba::frontend {
namespace {

TEST(Frame, PaletteLevelsBecomeHostPixelsOfTheGivenLayout) {
  const HostColours argb = PaletteColours(DefaultPalette(), ChannelLayout{});
  EXPECT_EQ(argb[41], 0xFFFF4100U);   // (63, 16, 0)
  EXPECT_EQ(argb[140], 0xFF717139U);  // (28, 28, 14)
  EXPECT_EQ(argb[0], 0xFF000000U);
  const HostColours xbgr = PaletteColours(DefaultPalette(), ChannelLayout{0, 8, 16, 0});  // no alpha
  EXPECT_EQ(xbgr[41], 0x000041FFU);
  EXPECT_EQ(xbgr[0], 0U);
}

TEST(ScreenSnapshot, TellsARealChangeFromARepaint) {
  auto display = std::make_unique<Display>();
  display->EnterGraphicsScreen();
  auto snapshot = std::make_unique<ScreenSnapshot>();
  EXPECT_FALSE(snapshot->Matches(*display));  // nothing taken yet
  snapshot->Take(*display);
  EXPECT_TRUE(snapshot->Matches(*display));
  display->FillBox(10, 10, 20, 20, 0);  // repaints black on black: the same picture
  EXPECT_TRUE(snapshot->Matches(*display));
  display->FillBox(10, 10, 20, 20, 4);
  EXPECT_FALSE(snapshot->Matches(*display));
  snapshot->Take(*display);
  display->EnterTextScreen();
  EXPECT_FALSE(snapshot->Matches(*display));  // another screen
  snapshot->Take(*display);
  display->PrintText("x", false);
  EXPECT_FALSE(snapshot->Matches(*display));
  snapshot->Invalidate();
  snapshot->Take(*display);
  EXPECT_TRUE(snapshot->Matches(*display));
}

}  // namespace
}  // namespace bumba::frontend
