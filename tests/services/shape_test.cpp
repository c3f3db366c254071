// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "services/display.h"
#include "services/errors.h"
#include "services/screen_probe.h"

namespace bumba {
namespace {

using probe::GraphicsDisplay;
using probe::PixelsNot;
using probe::PointSet;

// Runs strings through Display::DrawShape and compares the pixels, the Pen and the drawing colour
// left behind. Many tests start from a screen filled with the marker colour 99, in which no string
// here draws, so a pixel that differs was drawn, even one in black. The fill and clipping tests
// start from a black screen and count pixels by colour. Malformed strings are checked after the
// exception is caught, because what they drew before the fault has to stay.
constexpr std::uint8_t kUntouched = 99;

/// A screen filled with kUntouched, the Pen at (x, y) and the drawing colour `colour`.
Display ScreenWithPenAt(int x, int y, std::uint8_t colour = 15) {
  Display display = GraphicsDisplay();
  display.FillBox(0, 0, 319, 199, kUntouched);
  // FillBox leaves the Pen at its second corner and its own colour as the drawing colour, so both
  // are set after it.
  display.set_pen(Pen{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
  display.set_drawing_colour(colour);
  return display;
}

/// The colour of every drawn pixel, as offsets from (ox, oy).
std::map<probe::Point, int> Drawn(const Display& display, int ox, int oy) {
  std::map<probe::Point, int> drawn;
  // PixelsNot is called without an origin because pixel() needs screen positions; only the map's
  // keys are offsets.
  for (const auto& [x, y] : PixelsNot(display, kUntouched)) drawn[{x - ox, y - oy}] = display.pixel(x, y);
  return drawn;
}

// One string drawn from (190, 85) in colour 15. The map holds the whole result, so an extra pixel
// fails a case just as a missing one does.
struct ShapeCase {
  std::string shape;
  std::map<probe::Point, int> pixels;  // offsets from the start of the Pen
  Pen pen_offset;
  int colour;  // drawing colour afterwards
};

TEST(DrawShape, WorkedExamplesAndSmallStrings) {
  // A move paints both its ends, so r3 gives four pixels and r0 gives one. Colours are taken
  // modulo 256: 297 - 256 = 41. Of the 23-digit colour only the last eight digits matter, as
  // 100000000 is a multiple of 256: 67890123 = 265195 * 256 + 203.
  const std::vector<ShapeCase> cases = {
      {"c4e1f1g1h1", {{{0, 0}, 4}, {{1, -1}, 4}, {{2, 0}, 4}, {{1, 1}, 4}}, {0, 0}, 4},
      {"c15r3 c12r0", {{{0, 0}, 15}, {{1, 0}, 15}, {{2, 0}, 15}, {{3, 0}, 12}}, {3, 0}, 12},
      {"c297u2", {{{0, 0}, 41}, {{0, -1}, 41}, {{0, -2}, 41}}, {0, -2}, 41},
      {"r0", {{{0, 0}, 15}}, {0, 0}, 15},
      {"bl2l0", {{{-2, 0}, 15}}, {-2, 0}, 15},
      {"b br1", {}, {1, 0}, 15},
      {"be 1", {}, {1, -1}, 15},
      {"e2", {{{0, 0}, 15}, {{1, -1}, 15}, {{2, -2}, 15}}, {2, -2}, 15},
      {"g1h1", {{{0, 0}, 15}, {{-1, 1}, 15}, {{-2, 0}, 15}}, {-2, 0}, 15},
      {"d", {{{0, 0}, 15}, {{0, 1}, 15}}, {0, 1}, 15},  // a move without a number goes 1
      {"lu", {{{0, 0}, 15}, {{-1, 0}, 15}, {{-1, -1}, 15}}, {-1, -1}, 15},
      {"bd1 2c3", {}, {0, 12}, 3},  // blanks between digits
      {"  c 2 8 r 1  ", {{{0, 0}, 28}, {{1, 0}, 28}}, {1, 0}, 28},
      {"c1234567890123456789012 3r0", {{{0, 0}, 203}}, {0, 0}, 203},  // colour keeps its exact low bits
      {"bc9r1", {}, {1, 0}, 9},  // C between B and the move keeps the move blank
  };
  for (const ShapeCase& c : cases) {
    Display display = ScreenWithPenAt(190, 85);
    display.DrawShape(c.shape);
    EXPECT_EQ(Drawn(display, 190, 85), c.pixels) << '"' << c.shape << '"';
    EXPECT_EQ(display.pen(), (Pen{static_cast<std::int16_t>(190 + c.pen_offset.x),
                                  static_cast<std::int16_t>(85 + c.pen_offset.y)}))
        << '"' << c.shape << '"';
    EXPECT_EQ(display.drawing_colour(), c.colour) << '"' << c.shape << '"';
  }
}

TEST(DrawShape, TwentyEightLongLineOfEightPixels) {
  Display display = ScreenWithPenAt(40, 40);
  display.DrawShape("c 28r7");
  EXPECT_EQ(probe::CountColour(display, 28), 8);
  EXPECT_EQ(display.pixel(47, 40), 28);
}

TEST(DrawShape, FourthShellTable) {
  Display display = ScreenWithPenAt(100, 60, 0);
  display.DrawShape("c145 e1f1g1h1r1 c143 r0bf1 c142 r0bl2l0bu2r0br2r0bh1 c22u0bf1 c7r0");
  constexpr int kDash = kUntouched;
  // Screen rows y 58 to 61 by columns x 100 to 102. Later commands paint over earlier ones: (101,
  // 60) turns from 145 to 143, and (102, 59) from 142 to 7 at the end.
  const int expected[4][3] = {
      {kDash, 22, kDash},
      {142, 145, 7},
      {145, 143, 145},
      {142, 145, 142},
  };
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 3; ++column) {
      EXPECT_EQ(display.pixel(100 + column, 58 + row), expected[row][column])
          << "row y" << row - 2 << " x+" << column;
    }
  }
  // The table holds ten drawn cells, so a total of ten means nothing was painted outside it.
  EXPECT_EQ(PixelsNot(display, kUntouched).size(), 10u);
  EXPECT_EQ(display.pen(), (Pen{102, 59}));
  EXPECT_EQ(display.drawing_colour(), 7);
}

TEST(DrawShape, UpperCaseAndATrailingBlankDrawTheSame) {
  const std::string shape = "c145 e1f1g1h1r1 c143 r0bf1 c142 r0bl2l0bu2r0br2r0bh1 c22u0bf1 c7r0";
  std::string upper = shape;
  // toupper is undefined for most negative values, hence the step through unsigned char.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  Display lower_case = ScreenWithPenAt(50, 50);
  Display upper_case = ScreenWithPenAt(50, 50);
  Display trailing = ScreenWithPenAt(50, 50);
  lower_case.DrawShape(shape);
  upper_case.DrawShape(upper);
  trailing.DrawShape(shape + " \t");
  EXPECT_EQ(upper_case.pixels(), lower_case.pixels());
  EXPECT_EQ(trailing.pixels(), lower_case.pixels());
  EXPECT_EQ(upper_case.pen(), lower_case.pen());
  EXPECT_EQ(trailing.pen(), lower_case.pen());
}

TEST(DrawShape, ASecondStringContinuesFromTheFirstButNotItsBlankFlag) {
  Display display = ScreenWithPenAt(20, 20);
  // r2 ends at (22, 20) and the closing b has no move to act on. Were the flag kept, d2 would draw
  // nothing and (2, 1) and (2, 2) would be missing below.
  display.DrawShape("c9r2b");
  display.DrawShape("d2");
  EXPECT_EQ(Drawn(display, 20, 20),
            (std::map<probe::Point, int>{{{0, 0}, 9}, {{1, 0}, 9}, {{2, 0}, 9}, {{2, 1}, 9}, {{2, 2}, 9}}));
  EXPECT_EQ(display.pen(), (Pen{22, 22}));
}

TEST(DrawShape, FillIsBoundedByTheBorderColourAndLeavesThePen) {
  Display display = GraphicsDisplay();
  display.PlotBackground(10, 10);
  // The first four moves outline a 5 x 5 square of 16 pixels. The blank moves take the Pen to its
  // centre (12, 12), from where the fill covers the 3 x 3 inside.
  display.DrawShape("c5r4d4l4u4 br2bd2 p9,5");
  EXPECT_EQ(probe::CountColour(display, 9), 9);
  EXPECT_EQ(probe::CountColour(display, 5), 16);
  EXPECT_EQ(display.pen(), (Pen{12, 12}));
  EXPECT_EQ(display.drawing_colour(), 9);
  // The same fill again finds its seed in the fill colour, which is not the border: nothing new.
  const PixelBuffer before = display.pixels();
  display.DrawShape("p 265 , 261");  // 9 and 5, modulo 256
  EXPECT_EQ(display.pixels(), before);
}

TEST(DrawShape, FillOnTheBorderColourPaintsNothingButSetsTheColour) {
  Display display = GraphicsDisplay();
  display.PlotBackground(30, 30);
  // r3 leaves the Pen on (33, 30), which it has just painted in colour 2, so the fill starts on
  // its own border.
  display.DrawShape("c2r3 p6,2");
  EXPECT_EQ(probe::CountColour(display, 6), 0);
  EXPECT_EQ(display.drawing_colour(), 6);
}

TEST(DrawShape, FillWithThePenOffTheScreenOnlySetsTheColour) {
  Display display = GraphicsDisplay();
  display.PlotBackground(5, 5);
  // 5 - 10 puts the Pen at x = -5, where the fill has no pixel to start from.
  display.DrawShape("bl10 p3,4");
  EXPECT_EQ(probe::CountColour(display, 3), 0);
  EXPECT_EQ(display.drawing_colour(), 3);
  EXPECT_EQ(display.pen(), (Pen{-5, 5}));
}

TEST(DrawShape, LongMovesAreClippedToTheScreen) {
  Display display = GraphicsDisplay();
  display.PlotBackground(0, 100);
  // The Pen goes from x = 0 to -30000 and on to 2000, but only x 0 to 319 can be painted.
  display.DrawShape("c3 bl30000 r32000");
  EXPECT_EQ(probe::CountColour(display, 3), 320);
  EXPECT_EQ(display.pen(), (Pen{2000, 100}));
  display.set_pen(Pen{-30000, -29950});
  display.DrawShape("c4 f32000");
  // On this diagonal y = x + 50, so it crosses the screen from (0, 50) to (149, 199), which is 150
  // pixels.
  EXPECT_EQ(probe::CountColour(display, 4), 150);
  EXPECT_EQ(display.pixel(0, 50), 4);
  EXPECT_EQ(display.pixel(149, 199), 4);
  EXPECT_EQ(display.pen(), (Pen{2000, 2050}));
}

struct BadShape {
  std::string shape;
  std::size_t pixels_before;  // drawn before the fault, and kept
  std::size_t bad_at;         // the bad command's character, counted from 1
};

// A bad command stops the string with "Illegal function call" saying where it stands; what was
// drawn before it stays drawn.
TEST(DrawShape, MalformedStringsThrowAtTheBadCommandAndKeepWhatWasDrawn) {
  // Positions count blanks too: in BR 5 R40000 the second R is character 6. Space and tab are
  // blanks, but a newline is a bad command. The Pen must stay within 16 bits: from x = 160,
  // bl32000 reaches -31840 and is allowed, while a further 1000 would give -32840, below -32768.
  const std::vector<BadShape> cases = {
      {"5", 0, 1},
      {",", 0, 1},
      {"Z", 0, 1},
      {"r2,", 3, 3},
      {"r3,4", 4, 3},  // a stray comma
      {"r2 x", 3, 4},
      {"c4 r3 x", 4, 7},
      {"c", 0, 1},
      {"cr1", 0, 1},
      {"cr3", 0, 1},
      {"r1c", 2, 3},
      {"p", 0, 1},
      {"p1", 0, 1},
      {"p1,", 0, 1},
      {"p4,", 0, 1},
      {"p,2", 0, 1},
      {"p1 2", 0, 1},
      {"p4 4", 0, 1},
      {"C4 R10 P4", 11, 8},  // a fill without ",border"
      {"r1 -1", 2, 4},
      {"r1\n", 2, 3},
      {"C4 R1 \"\x01", 2, 7},
      {"bm1", 0, 2},  // the command is its letter, after the blank flag
      {"r40000", 0, 1},
      {"BR 5 R40000", 0, 6},  // off the pen's range
      {"u99999999999999999999999", 0, 1},
      {"bl32000 bl1000", 0, 10},
      {"br30000 br30000", 0, 10},
  };
  for (const BadShape& c : cases) {
    Display display = ScreenWithPenAt(160, 100);
    try {
      display.DrawShape(c.shape);
      ADD_FAILURE() << '"' << c.shape << "\" was accepted";
    } catch (const IllegalFunctionCall& error) {
      EXPECT_STREQ(error.what(), "Illegal function call");
      // Matching up to the bracket keeps position 1 from being found in 10 or 11.
      EXPECT_NE(error.where().find(" at character " + std::to_string(c.bad_at) + " ("), std::string::npos)
          << '"' << c.shape << "\": " << error.where();
    }
    EXPECT_EQ(PixelsNot(display, kUntouched).size(), c.pixels_before) << '"' << c.shape << '"';
  }
}

TEST(DrawShape, AFaultKeepsThePixelsAndThePenOfTheCommandsBefore) {
  Display display = GraphicsDisplay();
  display.PlotBackground(10, 10);
  EXPECT_THROW(display.DrawShape("c4r3 x r5"), IllegalFunctionCall);
  for (int x = 10; x <= 13; ++x) EXPECT_EQ(display.pixel(x, 10), 4) << "x " << x;
  EXPECT_EQ(display.pixel(14, 10), 0);
  EXPECT_EQ(display.pen(), (Pen{13, 10}));
}

}  // namespace
}  // namespace bumba
