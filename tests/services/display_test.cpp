// SPDX-License-Identifier: MIT
#include "services/display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "services/errors.h"
#include "services/font.h"
#include "services/palette.h"
#include "services/screen_probe.h"

namespace bumba {
namespace {

using probe::GraphicsDisplay;
using probe::PixelsNot;
using probe::PointSet;

// A palette entry and the red, green and blue levels expected in it, each from 0 to 63.
struct PaletteCase {
  int entry;
  Rgb6 levels;
};

TEST(Palette, EntriesFollowTheStandardRampsAndRings) {
  const std::vector<PaletteCase> cases = {
      {22, {20, 20, 20}},  {41, {63, 16, 0}},   {65, {63, 39, 31}}, {140, {28, 28, 14}},
      {142, {21, 28, 14}}, {150, {14, 21, 28}}, {4, {42, 0, 0}},    {255, {0, 0, 0}},
  };
  const Display display = GraphicsDisplay();
  for (const PaletteCase& c : cases) {
    EXPECT_EQ(display.palette()[c.entry], c.levels) << "entry " << c.entry;
  }
}

TEST(Screens, EnteringTheGraphicsScreenResetsEverything) {
  Display display = GraphicsDisplay();
  // Moves the pen to (319, 199) and the drawing colour to 9; with the text calls below, this puts
  // the state checked later away from its starting values, so a reset that forgets one of them
  // shows.
  display.FillBox(0, 0, 319, 199, 9);
  display.SetTextColour(40);
  display.SetTextCursor(7, 8);
  display.EnterGraphicsScreen();
  EXPECT_EQ(display.mode(), ScreenMode::kGraphics);
  EXPECT_TRUE(PixelsNot(display, 0).empty());
  EXPECT_EQ(display.pen(), (Pen{160, 100}));
  EXPECT_EQ(display.text_colour(), 15);
  EXPECT_EQ(display.drawing_colour(), 15);
  EXPECT_EQ(display.default_drawing_colour(), 15);
  EXPECT_EQ(display.text_row(), 1);
  EXPECT_EQ(display.text_column(), 1);
}

// Two colours are kept apart: SetTextColour sets the text colour, which is also the default for
// drawing, while a drawing call such as FillBox changes just the current drawing colour.
// ClearScreen goes back from the current 7 to the default 33, unlike entering the screen, which
// puts both at 15.
TEST(Screens, ClearingTheGraphicsScreenKeepsTheTextColourAndRestoresTheDefaultDrawingColour) {
  Display display = GraphicsDisplay();
  display.SetTextColour(33);
  display.FillBox(10, 10, 20, 20, 7);
  EXPECT_EQ(display.drawing_colour(), 7);  // SetTextColour did not change the current drawing colour
  display.SetTextCursor(5, 6);
  display.ClearScreen();
  EXPECT_TRUE(PixelsNot(display, 0).empty());
  EXPECT_EQ(display.pen(), (Pen{160, 100}));
  EXPECT_EQ(display.drawing_colour(), 33);
  EXPECT_EQ(display.text_colour(), 33);
  // Printing without setting the cursor proves that clearing also sent it back to row 1, column 1.
  display.PrintText("A", false);
  probe::ExpectCell(display, 1, 1, 'A', 33);
}

TEST(Screens, TextScreenStartsBlankLightGreyOnBlackAndClearsInTheCurrentColours) {
  Display display = GraphicsDisplay();
  display.EnterTextScreen();
  EXPECT_EQ(display.mode(), ScreenMode::kText);
  // ASSERT stops at the first wrong cell, so a broken clear does not report all 1000 cells.
  for (const TextCell& cell : display.cells()) ASSERT_EQ(cell, (TextCell{' ', 7, 0}));
  display.SetTextColour(14, 1);
  display.SetTextCursor(3, 3);
  display.PrintText("x", false);
  display.ClearScreen();
  for (const TextCell& cell : display.cells()) ASSERT_EQ(cell, (TextCell{' ', 14, 1}));
  EXPECT_EQ(display.text_row(), 1);
  EXPECT_EQ(display.text_column(), 1);
}

// The calls run in order on one display, and some paint nothing new: the line and the point in
// colour 3 fall inside the box just filled with 3. The revision must grow all the same, because it
// counts calls that may change the picture, not pixels that did. Growth by more than one is
// allowed.
TEST(Screens, ChangingCallsAdvanceTheRevision) {
  Display display = GraphicsDisplay();
  const std::vector<std::function<void(Display&)>> calls = {
      [](Display& d) { d.PrintText("a", false); },
      [](Display& d) { d.PrintNumber(5); },
      [](Display& d) { d.DrawBox(1, 1, 5, 5, 3); },
      [](Display& d) { d.FillBox(1, 1, 5, 5, 3); },
      [](Display& d) { d.DrawLine(1, 1, 5, 5, 3); },
      [](Display& d) { d.PlotPoint(1, 1, 3); },
      [](Display& d) { d.PlotBackground(1, 1); },
      [](Display& d) { d.DrawCircle(50, 50, 5, 3); },
      [](Display& d) { d.DrawArc(50, 50, 5, 3, 0, 1); },
      [](Display& d) { d.FloodFill(50, 50, 3); },
      [](Display& d) { d.DrawShape("r1"); },
      [](Display& d) { d.ClearScreen(); },
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const std::uint64_t before = display.revision();
    calls[i](display);
    EXPECT_GT(display.revision(), before) << "call " << i;
  }
}

TEST(ShownIndices, GraphicsPixelsAreShownAsTheyAre) {
  Display display = GraphicsDisplay();
  display.PlotPoint(3, 2, 41);
  display.PlotPoint(319, 199, 140);
  PixelBuffer indices;
  // 99 is drawn nowhere in this test, so a pixel that ShownIndices failed to write would differ
  // from the display's own.
  indices.fill(99);
  display.ShownIndices(indices);
  EXPECT_EQ(indices, display.pixels());
}

// One text cell as it should appear: row and column count from 1 as in SetTextCursor, and the
// colours are the palette indices expected in the result.
struct ShownCell {
  int row;
  int column;
  char character;
  int foreground;
  int background;
};

// Each printed cell is drawn with the font, glyph pixels in its foreground and the rest in its
// background; the cells beside them stay blank, all background.
TEST(ShownIndices, TextScreenCellsAreDrawnWithTheFontInTheirTwoColours) {
  // The corner cells catch errors at both ends of the buffer. Printing in the last cell must not
  // scroll the screen either, as 'A' is still looked for in row 1 afterwards.
  const std::vector<ShownCell> printed = {
      {1, 1, 'A', 14, 1},    // the top left corner
      {2, 3, 'W', 10, 0},    // inside, on black
      {25, 40, 'Z', 12, 4},  // the bottom right corner
  };
  Display display = GraphicsDisplay();
  display.EnterTextScreen();
  for (const ShownCell& c : printed) {
    display.SetTextColour(static_cast<float>(c.foreground), static_cast<float>(c.background));
    display.SetTextCursor(static_cast<float>(c.row), static_cast<float>(c.column));
    display.PrintText(std::string(1, c.character), false);
  }
  PixelBuffer indices;
  indices.fill(99);
  display.ShownIndices(indices);
  const auto expect_cell = [&](const ShownCell& c) {
    const Glyph& glyph = Font8x8()[static_cast<std::uint8_t>(c.character)];
    // For 'Z' in row 25, column 40 the cell starts at x = 312, y = 192, and its last pixel is 199
    // * 320 + 319 = 63999, the end of the buffer.
    const int left = (c.column - 1) * 8;
    const int top = (c.row - 1) * 8;
    for (int dy = 0; dy < 8; ++dy) {
      for (int dx = 0; dx < 8; ++dx) {
        // The highest bit of a glyph row is its leftmost pixel, so dx = 0 tests bit 7.
        const bool set = ((glyph[dy] >> (7 - dx)) & 1) != 0;
        ASSERT_EQ(indices[(top + dy) * kScreenWidth + left + dx], set ? c.foreground : c.background)
            << "'" << c.character << "' at " << dx << "," << dy;
      }
    }
  };
  for (const ShownCell& c : printed) expect_cell(c);
  expect_cell({1, 2, ' ', 7, 0});    // right of 'A': blank, light grey on black
  expect_cell({25, 39, ' ', 7, 0});  // left of 'Z'
}

// FillBox (287, 3)-(316, 19): the last pixel column of text column 36, columns 37-39 and the
// left five pixel columns of column 40, on pixel rows 3-19.
TEST(FillBox, BlackensExactlyTheRectangleOverText) {
  Display display = GraphicsDisplay();
  display.FillBox(0, 0, 319, 199, 12);
  display.FillBox(287, 3, 316, 19, 0);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // The bounds are written by text column: 35 * 8 + 7 = 287 is the last pixel of column 36,
      // and 39 * 8 + 4 = 316 is the fifth of column 40. Both ends belong to the box.
      const bool inside = x >= 35 * 8 + 7 && x <= 39 * 8 + 4 && y >= 3 && y <= 19;
      ASSERT_EQ(display.pixel(x, y), inside ? 0 : 12) << x << "," << y;
    }
  }
  EXPECT_EQ(display.pen(), (Pen{316, 19}));
  EXPECT_EQ(display.drawing_colour(), 0);
}

// Colour 297 wraps at 256 to 41, for the pixels as well as for the drawing colour kept. Both
// corners are inside the box, so 210 to 230 is 21 columns and 88 to 95 is 8 rows, 168 pixels in
// all.
TEST(FillBox, CornersInEitherOrderPaintTheSamePixelsAndThePenEndsAtTheSecond) {
  Display forward = GraphicsDisplay();
  Display backward = GraphicsDisplay();
  forward.FillBox(210, 88, 230, 95, 297);
  backward.FillBox(230, 95, 210, 88, 297);
  EXPECT_EQ(forward.pixels(), backward.pixels());
  EXPECT_EQ(probe::CountColour(forward, 41), 21 * 8);
  EXPECT_EQ(forward.pen(), (Pen{230, 95}));
  EXPECT_EQ(backward.pen(), (Pen{210, 88}));
  EXPECT_EQ(forward.drawing_colour(), 41);
}

TEST(FillBox, ClipsToTheScreenAndDrawsNothingWhenWhollyOff) {
  Display display = GraphicsDisplay();
  display.FillBox(400, 10, 500, 20, 5);
  display.FillBox(-20, -20, -1, 300, 5);
  EXPECT_TRUE(PixelsNot(display, 0).empty());
  // Clipping limits just the painting: the pen keeps the second corner as given, even off the
  // screen.
  EXPECT_EQ(display.pen(), (Pen{-1, 300}));
  display.FillBox(-5, 190, 3, 250, 5);  // reaches over two edges
  // Of x from -5 to 3 the columns 0 to 3 remain, and of y from 190 to 250 the rows 190 to 199,
  // which makes 40 pixels.
  EXPECT_EQ(probe::CountColour(display, 5), 4 * 10);
}

TEST(DrawBox, ScreenEdgesAreAllDrawn) {
  Display display = GraphicsDisplay();
  display.DrawBox(0, 0, 319, 199, 22);
  const PointSet set = PixelsNot(display, 0);
  // The top and bottom edges hold the four corners, so the two sides add 198 rows each: 640 + 396
  // = 1036 pixels.
  EXPECT_EQ(set.size(), 2u * 320 + 2u * 198);
  for (const auto& [x, y] : set) EXPECT_TRUE(x == 0 || x == 319 || y == 0 || y == 199);
  EXPECT_EQ(display.pen(), (Pen{319, 199}));
  EXPECT_EQ(display.drawing_colour(), 22);
}

TEST(DrawBox, EdgesAreClippedEachOnItsOwn) {
  Display display = GraphicsDisplay();
  display.DrawBox(100, 50, 400, 150, 23);
  // The right edge at x = 400 is off the screen and must vanish, not move to x = 319; the top and
  // bottom edges just stop there. The set drops the two left corners that both loops insert.
  PointSet expected;
  for (int x = 100; x <= 319; ++x) expected.insert({x, 50}), expected.insert({x, 150});
  for (int y = 50; y <= 150; ++y) expected.insert({100, y});
  EXPECT_EQ(PixelsNot(display, 0), expected);
  EXPECT_EQ(display.pen(), (Pen{400, 150}));
}

TEST(DrawBox, CornersInEitherOrderGiveTheSameOutline) {
  Display forward = GraphicsDisplay();
  Display backward = GraphicsDisplay();
  forward.DrawBox(10, 20, 30, 40, 24);
  backward.DrawBox(30, 40, 10, 20, 24);
  EXPECT_EQ(forward.pixels(), backward.pixels());
  // The box is 21 pixels wide and 21 high; without the corners each side has 19, so the outline is
  // 42 + 38 = 80 pixels.
  EXPECT_EQ(PixelsNot(forward, 0).size(), 2u * 21 + 2u * 19);
}

// Calls outside their ranges are errors of the program: each stops with "Illegal function call".
// The values just inside each range must still work, so that the checks are not simply stricter
// than the game.
struct DisplayCall {
  // Becomes part of the test's name, so it must be unique within its table and made of letters and
  // digits.
  const char* name;
  ScreenMode screen;
  // Runs on a fresh display from Showing, so no case depends on another.
  std::function<void(Display&)> call;
};

// GoogleTest finds this by its name and prints the case with it, instead of dumping the bytes of
// the struct.
void PrintTo(const DisplayCall& c, std::ostream* out) { *out << c.name; }

std::string DisplayCallName(const ::testing::TestParamInfo<DisplayCall>& info) { return info.param.name; }

/// A display showing the given screen, as the game leaves it after entering that screen.
Display Showing(ScreenMode screen) {
  // The text screen is entered from the graphics screen, so its cases also cover that change of
  // mode.
  Display display = GraphicsDisplay();
  if (screen == ScreenMode::kText) display.EnterTextScreen();
  return display;
}

constexpr auto kGraphics = ScreenMode::kGraphics;
constexpr auto kText = ScreenMode::kText;

class IllegalDisplayCall : public ::testing::TestWithParam<DisplayCall> {};

// FAIL is reached just when the call returns normally. An exception of another type is not caught
// here, and GoogleTest reports it as a failure of its own.
TEST_P(IllegalDisplayCall, StopsWithIllegalFunctionCall) {
  Display display = Showing(GetParam().screen);
  try {
    GetParam().call(display);
    FAIL() << "the call was accepted";
  } catch (const IllegalFunctionCall& error) {
    EXPECT_STREQ(error.what(), "Illegal function call");
  }
}

// Several cases fix how a check is made, not just its limit. Rows are rounded half to even before
// the check: 25.5 becomes 26 and 0.5 becomes 0, both out of range. An arc radius of -0.25 is
// refused although it would round to 0, so its sign is tested unrounded. Angles may not pass two
// pi, about 6.2832, on either side, so 6.3 fails. On the graphics screen giving a background at
// all is an error, even 0. Coordinates must fit a signed 16-bit number, whose largest value is
// 32767.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, IllegalDisplayCall,
    ::testing::Values(
        DisplayCall{"Row0", kGraphics, [](Display& d) { d.SetTextCursor(0, 1); }},
        DisplayCall{"Row26", kGraphics, [](Display& d) { d.SetTextCursor(26, 1); }},
        DisplayCall{"Row25Point5RoundsTo26", kGraphics, [](Display& d) { d.SetTextCursor(25.5F, 1); }},
        DisplayCall{"Row0Point5RoundsTo0", kGraphics, [](Display& d) { d.SetTextCursor(0.5F, 1); }},
        DisplayCall{"RowNaN", kGraphics, [](Display& d) { d.SetTextCursor(std::nanf(""), 1); }},
        DisplayCall{"Column0", kGraphics, [](Display& d) { d.SetTextCursor(1, 0); }},
        DisplayCall{"Column41", kGraphics, [](Display& d) { d.SetTextCursor(1, 41); }},
        DisplayCall{"Row26OnTextScreen", kText, [](Display& d) { d.SetTextCursor(26, 1); }},
        DisplayCall{"Column41OnTextScreen", kText, [](Display& d) { d.SetTextCursor(1, 41); }},
        DisplayCall{"TextColour256", kGraphics, [](Display& d) { d.SetTextColour(256); }},
        DisplayCall{"TextColourMinus1", kGraphics, [](Display& d) { d.SetTextColour(-1); }},
        DisplayCall{"BackgroundOnGraphics", kGraphics, [](Display& d) { d.SetTextColour(7, 0); }},
        DisplayCall{"Background0WithColour1OnGraphics", kGraphics, [](Display& d) { d.SetTextColour(1, 0); }},
        DisplayCall{"Foreground16OnText", kText, [](Display& d) { d.SetTextColour(16); }},
        DisplayCall{"Foreground16WithBackgroundOnText", kText, [](Display& d) { d.SetTextColour(16, 0); }},
        DisplayCall{"Background8OnText", kText, [](Display& d) { d.SetTextColour(7, 8); }},
        DisplayCall{"BackgroundMinus1OnText", kText, [](Display& d) { d.SetTextColour(7, -1); }},
        DisplayCall{"NegativeRadius", kGraphics, [](Display& d) { d.DrawCircle(100, 100, -1, 4); }},
        DisplayCall{"NegativeArcRadius", kGraphics, [](Display& d) { d.DrawArc(100, 100, -3, 4, 5, 3); }},
        DisplayCall{"ArcRadiusAQuarterBelow0", kGraphics,
                    [](Display& d) { d.DrawArc(100, 100, -0.25F, 4, 0, 1); }},
        DisplayCall{"ArcStartBeyondTwoPi", kGraphics, [](Display& d) { d.DrawArc(100, 100, 3, 4, 6.3F, 3); }},
        DisplayCall{"ArcStartBeyondTwoPiEnd1", kGraphics,
                    [](Display& d) { d.DrawArc(100, 100, 3, 4, 6.3F, 1); }},
        DisplayCall{"ArcEndBeyondTwoPi", kGraphics, [](Display& d) { d.DrawArc(100, 100, 3, 4, 5, 7); }},
        DisplayCall{"ArcStartBelowMinusTwoPi", kGraphics,
                    [](Display& d) { d.DrawArc(100, 100, 3, 4, -6.3F, 3); }},
        DisplayCall{"ArcEndBelowMinusTwoPi", kGraphics,
                    [](Display& d) { d.DrawArc(100, 100, 3, 4, 0, -6.3F); }},
        DisplayCall{"CoordinateBeyond16Bits", kGraphics, [](Display& d) { d.PlotPoint(40000, 0, 4); }},
        DisplayCall{"BoxOnTextScreen", kText, [](Display& d) { d.DrawBox(0, 0, 5, 5, 1); }},
        DisplayCall{"FillBoxOnTextScreen", kText, [](Display& d) { d.FillBox(0, 0, 5, 5, 1); }},
        DisplayCall{"LineOnTextScreen", kText, [](Display& d) { d.DrawLine(0, 0, 5, 5, 1); }},
        DisplayCall{"PointOnTextScreen", kText, [](Display& d) { d.PlotPoint(0, 0, 1); }},
        DisplayCall{"BackgroundPointOnTextScreen", kText, [](Display& d) { d.PlotBackground(0, 0); }},
        DisplayCall{"CircleOnTextScreen", kText, [](Display& d) { d.DrawCircle(9, 9, 3, 1); }},
        DisplayCall{"ArcOnTextScreen", kText, [](Display& d) { d.DrawArc(9, 9, 3, 1, 0, 1); }},
        DisplayCall{"FillOnTextScreen", kText, [](Display& d) { d.FloodFill(9, 9, 1); }},
        DisplayCall{"ShapeOnTextScreen", kText, [](Display& d) { d.DrawShape("r1"); }},
        DisplayCall{"ColouredShapeOnTextScreen", kText, [](Display& d) { d.DrawShape("c4r3"); }}),
    DisplayCallName);

// The counterpart of IllegalDisplayCall, with the same kind of table: it catches a check that has
// become too strict.
class LegalDisplayCall : public ::testing::TestWithParam<DisplayCall> {};

// Looks just for the absence of an exception; what the calls paint is the business of the tests
// above.
TEST_P(LegalDisplayCall, IsAccepted) {
  Display display = Showing(GetParam().screen);
  EXPECT_NO_THROW(GetParam().call(display));
}

// Being off the screen is no error as long as the numbers fit 16 bits: the circle at (-500, 900)
// and the shape's lengths of 30000 pass. A drawing colour may exceed 255 and wraps, unlike a text
// colour, for which 256 is refused. The angle 6.2831855F is the single nearest to two pi and lies
// slightly above the exact value, so a limit compared in higher precision without any allowance
// would wrongly refuse it.
INSTANTIATE_TEST_SUITE_P(
    EdgesOfTheRanges, LegalDisplayCall,
    ::testing::Values(
        DisplayCall{"Row1Column1", kGraphics, [](Display& d) { d.SetTextCursor(1, 1); }},
        DisplayCall{"Row25Column40", kGraphics, [](Display& d) { d.SetTextCursor(25, 40); }},
        DisplayCall{"Row25Column40OnText", kText, [](Display& d) { d.SetTextCursor(25, 40); }},
        DisplayCall{"TextColour0", kGraphics, [](Display& d) { d.SetTextColour(0); }},
        DisplayCall{"TextColour255", kGraphics, [](Display& d) { d.SetTextColour(255); }},
        DisplayCall{"ColoursOfTheTextScreen", kText, [](Display& d) { d.SetTextColour(15, 7); }},
        DisplayCall{"TextColour0OnText", kText, [](Display& d) { d.SetTextColour(0); }},
        DisplayCall{"DrawingColour297", kGraphics, [](Display& d) { d.FillBox(0, 0, 5, 5, 297); }},
        DisplayCall{"RadiusZero", kGraphics, [](Display& d) { d.DrawCircle(100, 100, 0, 4); }},
        DisplayCall{"CircleOffTheScreen", kGraphics, [](Display& d) { d.DrawCircle(-500, 900, 25, 4); }},
        DisplayCall{"ArcJustInsideTwoPi", kGraphics, [](Display& d) { d.DrawArc(100, 100, 3, 4, 6.28F, 0); }},
        DisplayCall{"ArcFromMinusTwoPiToTwoPi", kGraphics,
                    [](Display& d) { d.DrawArc(100, 100, 3, 4, -6.2831855F, 6.2831855F); }},
        DisplayCall{"FillSeedOffTheScreen", kGraphics, [](Display& d) { d.FloodFill(400, 100, 4); }},
        DisplayCall{"ShapeOffTheScreen", kGraphics,
                    [](Display& d) { d.DrawShape("bl300 c4 r30000 d30000"); }}),
    DisplayCallName);

}  // namespace
}  // namespace bumba
