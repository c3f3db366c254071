// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "battle/battle.h"
#include "battle/battle_rig.h"
#include "services/cp866.h"

namespace bumba::testing {
namespace {

// Draws the battlefield through the rig and checks single pixels against expected colours.
// Positions must be set in the battle state before the screens run, because the drawing reads them
// from there, and the two drawing screens run in a fixed order, battlefield first and battle frame
// second. The status line tests skip the screens: they call the printing functions directly and
// compare whole pixel rows with those of a second display.
void PlaceObjects(BattleRig& rig) {
  rig.state.battle.TargetX = 200;
  rig.state.battle.MineX = 150;
  rig.state.battle.BystanderX = 100;
  rig.state.battle.GroundY = 149;
  rig.state.battle.TankX = 20;
}

// ASSERT_EQ returns only from this helper, not from the test that called it, so a wrong next
// screen is reported and the caller's pixel checks still run.
void DrawWholeBattlefield(BattleRig& rig) {
  ASSERT_EQ(rig.Run(ScreenId::kBattlefield), ScreenId::kBattleFrame);
  ASSERT_EQ(rig.Run(ScreenId::kBattleFrame), ScreenId::kAiming);
}

struct Pixel {
  int x, y, colour;
};

// EXPECT rather than ASSERT, so one run lists each wrong pixel of a group, with the group's name
// and the position.
void ExpectPixels(const BattleRig& rig, const std::vector<Pixel>& pixels, const std::string& what) {
  for (const Pixel& p : pixels) {
    EXPECT_EQ(rig.pixel(p.x, p.y), p.colour) << what << " at (" << p.x << ", " << p.y << ")";
  }
}

TEST(Battlefield, GroundObjectsFrameSeparatorAndTank) {
  BattleRig rig;
  PlaceObjects(rig);
  rig.services.display.PlotPoint(150, 100, 9);  // the scene draws over the screen, never clears it
  DrawWholeBattlefield(rig);

  // The first four points are the corners of the strip, x 10 to 310 and y 150 to 163. The last
  // three lie one pixel outside it and must still be black, which pins the edges exactly.
  ExpectPixels(rig,
               {{10, 150, 142},
                {310, 150, 142},
                {10, 163, 142},
                {310, 163, 142},
                {250, 156, 142},
                {9, 155, 0},
                {311, 155, 0},
                {250, 164, 0}},
               "ground strip");
  // The point (206, 153) is inside the ground strip, so colour 8 instead of 142 shows that the
  // target is painted over the ground.
  ExpectPixels(rig, {{200, 148, 65}, {202, 148, 8}, {206, 153, 8}, {185, 149, 7}}, "target");
  // The mine reaches from MineX to MineX + 3: 153 is still coloured, 154 is not.
  ExpectPixels(rig, {{150, 149, 140}, {153, 149, 140}, {154, 149, 0}}, "mine");
  ExpectPixels(rig, {{100, 149, 142}, {103, 150, 0}, {106, 151, 38}, {99, 148, 23}}, "bystander");
  // Three nested one-pixel rectangles, 22 outermost and 24 innermost, probed at two opposite
  // corners of the 320 x 200 screen.
  ExpectPixels(rig, {{0, 0, 22}, {1, 1, 23}, {2, 2, 24}, {319, 199, 22}, {318, 198, 23}, {317, 197, 24}},
               "frame");
  // At (318, 22) the frame's second rectangle would leave 23. The 22 there means the separator is
  // drawn after the frame. Rows 19 and 23 bound its three rows from both sides.
  ExpectPixels(rig, {{160, 22, 22}, {160, 21, 23}, {160, 20, 24}, {318, 22, 22}, {160, 23, 0}, {160, 19, 0}},
               "separator");
  ExpectPixels(rig, {{20, 149, 2}, {28, 141, 2}}, "tank of model 1");
  EXPECT_EQ(rig.pixel(150, 100), 9);

  // Row 2 stays empty until the aiming loop prints the status line.
  for (int y = 8; y < 16; ++y) {
    // Text row 2 covers y 8 to 15. The x range leaves out the three frame columns on either side,
    // and ASSERT stops at the first stray pixel instead of reporting up to 2512 of them.
    for (int x = 3; x < 317; ++x) ASSERT_EQ(rig.pixel(x, y), 0) << x << ", " << y;
  }
}

bool CellUsesOnly(const BattleRig& rig, int row, int column, int ink) {
  const std::vector<std::uint8_t> cell = rig.CellPixels(row, column);
  const bool only_ink_and_black =
      std::all_of(cell.begin(), cell.end(), [&](int c) { return c == 0 || c == ink; });
  // The count matters: a blank cell is all black and would otherwise pass for any ink.
  return only_ink_and_black && std::count(cell.begin(), cell.end(), ink) > 0;
}

TEST(Battlefield, HintShowsTheF1KeyInRed) {
  BattleRig rig;
  PlaceObjects(rig);
  DrawWholeBattlefield(rig);
  for (int column : {12, 13, 14, 16, 19, 21}) EXPECT_TRUE(CellUsesOnly(rig, 23, column, 7)) << column;
  for (int column : {17, 18}) EXPECT_TRUE(CellUsesOnly(rig, 23, column, 4)) << column;
  EXPECT_EQ(rig.services.display.text_row(), 24);  // both prints end with a line break
}

struct FenceCase {
  float fence_type;
  std::vector<Pixel> pixels;
};

TEST(Battlefield, BothFencesOfEachType) {
  const std::array<FenceCase, 3> cases = {{
      // the coil's centre dot; no post beside it
      {1, {{60, 146, 21}, {300, 146, 21}, {55, 149, 0}, {295, 149, 0}}},
      // posts from x and x - 5, the coil between them
      {2, {{60, 149, 150}, {55, 149, 150}, {300, 149, 150}, {295, 149, 150}, {60, 146, 21}, {300, 146, 21}}},
      // the bush, its leaf reaching two pixels left
      {3, {{60, 149, 67}, {58, 149, 67}, {61, 148, 68}, {300, 149, 67}, {298, 149, 67}, {301, 148, 68}}},
  }};
  for (const FenceCase& c : cases) {
    // A new rig for each type, since drawing does not clear the screen and the posts of one case
    // would show up in the next.
    BattleRig rig;
    PlaceObjects(rig);
    rig.state.settings.FenceType = c.fence_type;
    DrawWholeBattlefield(rig);
    ExpectPixels(rig, c.pixels, "fence type " + std::to_string(static_cast<int>(c.fence_type)));
  }
}

TEST(Battlefield, TankOfEachModelAtItsAnchor) {
  const std::array<std::pair<float, std::vector<Pixel>>, 3> cases = {{
      {1, {{20, 149, 2}, {28, 141, 2}}},
      {2, {{20, 149, 24}, {40, 144, 147}, {19, 148, 25}}},
      {3, {{20, 149, 0}, {28, 149, 150}, {32, 146, 21}}},  // the figure stands 8 right of its anchor
  }};
  for (const auto& [model, pixels] : cases) {
    BattleRig rig;
    PlaceObjects(rig);
    rig.state.settings.PlayerModel = model;
    // The fill makes the black pixel expected at (20, 149) for model 3 meaningful: it must be
    // painted over the 9, while on an untouched screen it would be black anyway.
    rig.services.display.FillBox(15, 140, 45, 149, 9);
    // Only the frame screen runs here, so the tank has to come from that screen and not from the
    // battlefield one.
    ASSERT_EQ(rig.Run(ScreenId::kBattleFrame), ScreenId::kAiming);
    ExpectPixels(rig, pixels, "tank model " + std::to_string(static_cast<int>(model)));
  }
}

// The status line as PrintText would show the expected characters from row 2, column 2.
std::vector<std::uint8_t> ExpectedRow2(const std::string& cp866) {
  // The expected row goes through the same PrintText, so the comparison covers text, place and
  // colour, but not the shapes of the letters.
  Display expected;
  expected.EnterGraphicsScreen();
  expected.SetTextCursor(2, 2);
  expected.SetTextColour(2);
  expected.PrintText(cp866, false);
  return {expected.pixels().begin() + std::ptrdiff_t{8} * kScreenWidth,
          expected.pixels().begin() + std::ptrdiff_t{16} * kScreenWidth};
}

std::vector<std::uint8_t> Row2(const Display& display) {
  return {display.pixels().begin() + std::ptrdiff_t{8} * kScreenWidth,
          display.pixels().begin() + std::ptrdiff_t{16} * kScreenWidth};
}

// Adds no spaces of its own: the number texts bring theirs, which is how the cases spell out the
// layout.
std::string StatusText(std::string_view angle, std::string_view speed, std::string_view shots) {
  // Named constants: clang-tidy 14 crashes on a member call on the literal itself here.
  constexpr auto kAngle = "Угол:"_cp866;
  constexpr auto kSpeed = "Скорость:"_cp866;
  constexpr auto kShots = "Выстрелы:"_cp866;
  std::string text{kAngle.view()};
  text += angle;
  text += kSpeed.view();
  text += speed;
  text += kShots.view();
  text += shots;
  text += "/ 5";
  return text;
}

struct StatusCase {
  float angle, speed, shots;
  std::string_view angle_text, speed_text, shots_text;
};

TEST(StatusLine, NumberLayoutWithoutPadding) {
  // A number that is not negative has a space where the minus sign would stand, and each number is
  // followed by one space. So 9 takes three columns and 45 takes four, and what comes after moves
  // with the width.
  constexpr std::array<StatusCase, 5> kCases = {{
      {45, 300, 5, " 45 ", " 300 ", " 5 "},
      {71, 610, 5, " 71 ", " 610 ", " 5 "},
      {-1, -10, 0, "-1 ", "-10 ", " 0 "},
      {0, 0, 3, " 0 ", " 0 ", " 3 "},
      {9, 90, 1, " 9 ", " 90 ", " 1 "},
  }};
  for (const StatusCase& c : kCases) {
    BattleRig rig;
    rig.state.battle.AngleDeg = c.angle;
    rig.state.battle.Speed = c.speed;
    rig.state.battle.Shots = c.shots;
    PrintStatusLine(rig.services.display, rig.state);
    const std::string text = StatusText(c.angle_text, c.speed_text, c.shots_text);
    EXPECT_EQ(Row2(rig.services.display), ExpectedRow2(text)) << c.angle << " " << c.speed << " " << c.shots;
    EXPECT_EQ(rig.services.display.text_row(), 3);
    EXPECT_EQ(rig.services.display.text_column(), 1);
  }
  // CP866 has one byte per character, so size() counts columns: 5 + 4 + 9 + 5 + 9 + 3 + 3 = 38.
  EXPECT_EQ(StatusText(" 45 ", " 300 ", " 5 ").size(), 38U);  // columns 2 to 39
}

TEST(StatusLine, TailClearBlackensColumns37To39AndTheirEdges) {
  BattleRig rig;
  rig.services.display.FillBox(0, 0, 319, 30, 9);
  ClearStatusTail(rig.services.display);
  for (int y = 0; y <= 30; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // Columns 37 to 39 of row 2 are x 288 to 311 and y 8 to 15. The cleared box is larger but
      // stops just short of the frame at x 317 and y 2 and of the separator at y 20.
      const bool inside = x >= 287 && x <= 316 && y >= 3 && y <= 19;
      ASSERT_EQ(rig.pixel(x, y), inside ? 0 : 9) << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace bumba::testing
