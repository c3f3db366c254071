/*
 * Draws on a Display through its public calls, then checks the two things made from it.
 * RenderFrame must fill a 320 x 200 frame of opaque ARGB pixels, and a ScreenSnapshot must tell
 * whether the picture differs from the one it last took. Each test builds its own display and
 * enters a screen first, as the mode decides how later calls draw.
 */
#include "platform/sdl/logic/frame.h"

#include <gtest/gtest.h>

#include <memory>

#include "services/font.h"

namespace bumba::sdl {
namespace {

TEST(Frame, GraphicsPixelsGoThroughThePalette) {
  auto display = std::make_unique<Display>();
  display->EnterGraphicsScreen();
  display->SetPixel(3, 2, 41);    // (63, 16, 0)
  display->SetPixel(319, 199, 140);  // (28, 28, 14)
  auto frame = std::make_unique<ArgbFrame>();
  RenderFrame(*display, *frame);
  // Palette levels run from 0 to 63 and are scaled by 255 / 63, then rounded: 16 gives 64.8, so
  // 0x41, and 14 gives 56.7, so 0x39, where a plain shift by two would give 0x38.
  EXPECT_EQ((*frame)[2 * 320 + 3], 0xFFFF4100U);
  EXPECT_EQ((*frame)[199 * 320 + 319], 0xFF717139U);
  EXPECT_EQ((*frame)[0], 0xFF000000U);
}

TEST(Frame, TextScreenCellsAreDrawnWithTheFontInTextColours) {
  auto display = std::make_unique<Display>();
  display->EnterTextScreen();
  display->SetTextColour(14, 1);  // yellow on blue
  display->SetTextCursor(2, 3);
  display->PrintText("A", false);
  auto frame = std::make_unique<ArgbFrame>();
  RenderFrame(*display, *frame);
  const Glyph& glyph = Font8x8()['A'];
  int yellow = 0;
  for (int dy = 0; dy < 8; ++dy) {
    for (int dx = 0; dx < 8; ++dx) {
      const bool set = ((glyph[dy] >> (7 - dx)) & 1) != 0;
      // Row 2, column 3 count from 1, so the cell starts at pixel row 8, column 16.
      const std::uint32_t pixel = (*frame)[(8 + dy) * 320 + 16 + dx];
      EXPECT_EQ(pixel, set ? 0xFFFFFF55U : 0xFF0000AAU) << dx << "," << dy;
      yellow += set ? 1 : 0;
    }
  }
  EXPECT_GT(yellow, 0);
  EXPECT_EQ((*frame)[0], 0xFF000000U);  // an untouched cell: black
}

TEST(ScreenSnapshot, TellsARealChangeFromARepaint) {
  auto display = std::make_unique<Display>();
  display->EnterGraphicsScreen();
  auto snapshot = std::make_unique<ScreenSnapshot>();
  EXPECT_FALSE(snapshot->Matches(*display));  // nothing taken yet
  snapshot->Take(*display);
  EXPECT_TRUE(snapshot->Matches(*display));
  // This is still a drawing call, so Matches has to compare what is shown.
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
}  // namespace bumba::sdl
