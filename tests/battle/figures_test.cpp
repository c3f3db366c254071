// SPDX-License-Identifier: MIT
#include "battle/figures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "services/display.h"
#include "services/errors.h"

namespace bumba::figures {
namespace {

// Every test screen starts in this colour, so "untouched" and "set to 0" look different.
constexpr std::uint8_t kSentinel = 99;

// A figure as it looks on the screen: one character per pixel, top row first. "." is a pixel the
// figure leaves alone, "o" a pixel set to colour 0, capitals stand for the legend's colours.
struct Picture {
  // All rows must have the same length. Differences takes the width from the first one and refuses
  // a ragged picture.
  std::vector<std::string> rows;
  int anchor_column = 0;  // column of the rows that stands over the anchor
  int top_dy = 0;         // y of the first row, relative to the anchor
  // "." and "o" are resolved before the legend is searched, so neither can serve as a letter here.
  std::vector<std::pair<char, std::uint8_t>> legend;
};

// The same picture after the eraser: every pixel the figure set is now 0.
Picture Erased(Picture picture) {
  for (std::string& row : picture.rows) {
    // Pixels that were already "o" stay so, and "." stays untouched: an eraser may blacken what
    // the figure set and nothing beside it.
    for (char& pixel : row) pixel = pixel == '.' ? '.' : 'o';
  }
  // With only "." and "o" left, no letter needs a colour. The picture was passed by value, so the
  // catalogue's own copy keeps its legend.
  picture.legend.clear();
  return picture;
}

// Graphics mode is entered before the pixels are set, and the whole 64000-pixel screen gets the
// sentinel so that a stray pixel anywhere shows up later.
Display SentinelScreen() {
  Display display;
  display.EnterGraphicsScreen();
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) display.SetPixel(x, y, kSentinel);
  }
  return display;
}

std::uint8_t ExpectedColour(const Picture& picture, char pixel) {
  if (pixel == '.') return kSentinel;
  if (pixel == 'o') return 0;
  for (const auto& [letter, colour] : picture.legend) {
    if (letter == pixel) return colour;
  }
  // This failure does not end the test; the sentinel is returned so that the comparison can go on
  // and list the remaining pixels.
  ADD_FAILURE() << "letter " << pixel << " missing from the legend";
  return kSentinel;
}

// Lists every pixel of the screen that differs from the picture placed at the anchor; pixels
// outside the picture's box must still have the sentinel colour.
std::vector<std::string> Differences(const Display& display, const Picture& picture, int anchor_x,
                                     int anchor_y) {
  // For the first tank at (20, 149), with anchor column 2 and top -8, the box starts at (18, 141).
  // Its 15 columns and 9 rows then end at (32, 149), the anchor's own row.
  const int left = anchor_x - picture.anchor_column;
  const int top = anchor_y + picture.top_dy;
  const int width = static_cast<int>(picture.rows.front().size());
  const int height = static_cast<int>(picture.rows.size());
  std::vector<std::string> differences;
  for (const std::string& row : picture.rows) {
    if (static_cast<int>(row.size()) != width) differences.push_back("picture row \"" + row + "\" is ragged");
  }
  // The loops below index every row up to the common width, so a shorter row would be read past
  // its end. Such a picture is reported by itself, without any pixel comparison.
  if (!differences.empty()) return differences;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool inside = x >= left && x < left + width && y >= top && y < top + height;
      // The picture is consulted only inside its box, which also keeps both indexes from going
      // negative.
      const std::uint8_t expected =
          inside ? ExpectedColour(
                       picture,
                       picture.rows[static_cast<std::size_t>(y - top)][static_cast<std::size_t>(x - left)])
                 : kSentinel;
      if (display.pixel(x, y) != expected) {
        // Appended, not "(" + std::to_string(...): GCC 12 at -O3 warns falsely (-Wrestrict) on that form.
        differences.push_back(std::string("(")
                                  .append(std::to_string(x - anchor_x))
                                  .append(",")
                                  .append(std::to_string(y - anchor_y))
                                  .append(") is ")
                                  .append(std::to_string(display.pixel(x, y)))
                                  .append(", want ")
                                  .append(std::to_string(expected)));
      }
    }
  }
  return differences;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// --- the pictures of the catalogue ---

const Picture kTank1Picture{{
                                "..........A....",
                                ".........A.....",
                                "....AAAAA......",
                                "....AAAAA......",
                                "..AAAAAAAAAAA..",
                                ".AAAAAAAAAAAAA.",
                                "AAAAAAAAAAAAAAA",
                                ".AAAAAAAAAAAAA.",
                                "..AAAAAAAAAAA..",
                            },
                            2,
                            -8,
                            {{'A', 2}}};

// The figure ends on the anchor's row and starts two columns left of it. The long row of E is the
// second from the top; drawn at (20, 149) its right end is (40, 144), where the Pen is expected to
// stop.
const Picture kTank2Picture{
    {
        "........FFFFFFF........",
        "........FEEEEEFEEEEEEEE",
        "..DFFDD.FEEEEEF........",
        "FFFFFFFFFFFFFFFFFFF....",
        "FFAAAAAAAAAAAAAAAA.F...",
        ".BAGCGCGCGCGCGCGCAB....",
        "..AAAAAAAAAAAAAAAA.....",
    },
    2,
    -6,
    {{'A', 24}, {'B', 25}, {'C', 26}, {'D', 143}, {'E', 147}, {'F', 148}, {'G', 149}}};

// In battle the figure stands 8 pixels right of its anchor, which only turns black.
const Picture kTank3BattlePicture{{
                                      "........CC...",
                                      "........CB...",
                                      ".......ECC...",
                                      ".......EEEAAA",
                                      "........CC...",
                                      "........CD...",
                                      "o.......CD...",
                                  },
                                  0,
                                  -6,
                                  {{'A', 21}, {'B', 67}, {'C', 150}, {'D', 151}, {'E', 152}}};

// Same pixels as in battle, but placed so that the column of C's stands on the anchor instead of 8
// to its right. The anchor pixel is therefore part of the figure here and no lone black one is
// left behind.
const Picture kTank3PreviewPicture{{
                                       ".CC...",
                                       ".CB...",
                                       "ECC...",
                                       "EEEAAA",
                                       ".CC...",
                                       ".CD...",
                                       ".CD...",
                                   },
                                   1,
                                   -6,
                                   {{'A', 21}, {'B', 67}, {'C', 150}, {'D', 151}, {'E', 152}}};

// The anchor belongs to the right-hand part: column 15 is its left edge, and the left-hand part
// lies wholly at negative offsets. Sixteen rows from -11 reach down to +4, so the last four rows
// hang below the anchor's row. The block of "o" is painted black by the figure itself, unlike the
// "." pixels, which keep whatever was on the screen.
const Picture kTargetPicture{{
                                 "..................DDDDDDDDDD...",
                                 ".................DDDDDDDDDDDD..",
                                 "................DDDDDDDDDDDDDD.",
                                 "EEEEEEEEE......DDDDDDDDDDDDDDDD",
                                 "EFFFFFFFE......GGGGGGGGGGGGGGGG",
                                 "EFFFFFFFE......GGGGGooooooGGGGG",
                                 "EFFFFFFFE......GGCGGooooooGGGGG",
                                 "EFFFFFFFE......GGCGGooooooGGGGG",
                                 "EEEEEEEEE......GGCGCooooooGGGGG",
                                 ".A.....A.......GGCGCooooooGGGGG",
                                 "BBBBBBBBB......GGCGCGCGGGGGGGGG",
                                 "BBBBBBBBB......GGCGCGCGGGGGGGGG",
                                 "...................C.C.........",
                                 "...................C.C.........",
                                 ".....................C.........",
                                 ".....................C.........",
                             },
                             15,
                             -11,
                             {{'A', 6}, {'B', 7}, {'C', 8}, {'D', 24}, {'E', 28}, {'F', 29}, {'G', 65}}};

// One row running right from the anchor: at x = 100 it covers 100 to 103, and the Pen stays on the
// last pixel.
const Picture kMinePicture{{"AAAA"}, 0, 0, {{'A', 140}}};

// The string's colours 297, 294 and 295 show as 41, 38 and 39.
const Picture kBystanderPicture{{
                                    ".......DD.....",
                                    ".......ED.....",
                                    "AAAAAA.DD.....",
                                    ".FFo..CCC...FF",
                                    "....oooBDoo...",
                                    "....oooBDoo...",
                                    ".....ooBDo....",
                                },
                                1,
                                -3,
                                {{'A', 23}, {'B', 38}, {'C', 39}, {'D', 41}, {'E', 67}, {'F', 142}}};

// The flying type 1 shell is centred on P; its preview diamond starts at the anchor.
const Picture kShell1FlightPicture{{".A.", "A.A", ".A."}, 1, -1, {{'A', 4}}};
// The pixels match those in flight, but anchor column 0 instead of 1 moves them one to the right:
// at x = 190 they cover 190 to 192 rather than 189 to 191. The middle pixel is left alone in both.
const Picture kShell1PreviewPicture{{".A.", "A.A", ".A."}, 0, -1, {{'A', 4}}};
// The single A is the leading pixel, three columns right of the anchor, and the Pen ends there:
// 130 gives 133.
const Picture kShell2Picture{{"BBBA"}, 0, 0, {{'A', 12}, {'B', 15}}};
const Picture kShell3Picture{{"A"}, 0, 0, {{'A', 23}}};
// The rows run from two above the anchor to one below, with columns from the anchor to two right
// of it. The three lower rows have no gaps, which the black trail test further down relies on.
const Picture kShell4Picture{
    {".B.", "CEA", "EDE", "CEC"}, 0, -2, {{'A', 7}, {'B', 22}, {'C', 142}, {'D', 143}, {'E', 145}}};

// Seven rows from -3 to +3, so the anchor is at mid-height and not at the foot as for the post and
// the bush. A fence standing on row 149 therefore needs its coil anchored at 146.
const Picture kCoilPicture{{
                               "..BBBBB..",
                               ".BCCCC.B.",
                               "CB.DDDDD.",
                               "C.DA..CBD",
                               "C.D..BB.D",
                               ".CDCCC..D",
                               "DE.DDDDD.",
                           },
                           3,
                           -3,
                           {{'A', 21}, {'B', 22}, {'C', 23}, {'D', 24}, {'E', 25}}};

// The anchor is the bottom left pixel. The Pen ends 5 columns right of it on the same row, which
// is also the distance between the two posts of the second fence.
const Picture kPostPicture{{
                               "AB...AB",
                               ".AB.AB.",
                               "..ABB..",
                               "..AAB..",
                               ".AB.AB.",
                               "AB...AB",
                           },
                           0,
                           -5,
                           {{'A', 150}, {'B', 151}}};

// Post, coil, second post 5 to the left: the second post covers the coil where they meet.
const Picture kFence2Picture{{
                                 "....BBBBB...",
                                 "FG.BCFGC.BFG",
                                 ".FGBFGDDDDG.",
                                 "..FGGA.FCBD.",
                                 "..FFG..BBGD.",
                                 ".FGCFGCC.FD.",
                                 "FGDE.FGDDDFG",
                             },
                             5,
                             -6,
                             {{'A', 21}, {'B', 22}, {'C', 23}, {'D', 24}, {'E', 25}, {'F', 150}, {'G', 151}}};

// The Pen is expected one left and one up from the anchor, at (217, 94) for (218, 95). That is a B
// pixel inside the outline, not an end point of it.
const Picture kBushPicture{{
                               "...AA.AAA..",
                               "..ABBABBBA.",
                               ".AABBABBBA.",
                               "ABBAAAAAAAA",
                               "ABABBBABBBA",
                               "AAAAAAAAAAA",
                           },
                           2,
                           -5,
                           {{'A', 67}, {'B', 68}}};

// A flying shell's point: x is a whole step, y a real the primitives round (120.4 -> 120).
constexpr float kShellX = 130;
// The fraction checks that drawing and erasing round the row alike. The expected pictures are
// anchored at the whole row 120.
constexpr float kShellY = 120.4f;

struct FigureCase {
  std::string name;
  // Holds the complete drawing call with its own coordinates. The anchor is given separately
  // because it can differ: the first fence is drawn at row 149, but its coil is compared at row
  // 146.
  std::function<void(Display&)> draw;
  int anchor_x = 0;
  int anchor_y = 0;
  Picture picture;
  // Where this is empty the Pen is not checked at all; it does not mean that the Pen stays put.
  std::optional<Pen> pen;  // where the figure leaves the Pen, when the catalogue says so
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const FigureCase& figure, std::ostream* out) { *out << figure.name; }

std::vector<FigureCase> FigureCases() {
  // The casts are needed because braces do not allow an int variable to be narrowed to the 16-bit
  // members of Pen.
  auto pen = [](int x, int y) { return Pen{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}; };
  // Draws and erases at the same point, so any pixel the eraser misses keeps its shell colour and
  // is reported. The inner function copies the type because it is called long after this helper
  // has returned.
  auto shell_then_eraser = [](float type) {
    return [type](Display& d) {
      DrawShell(d, type, kShellX, kShellY);
      EraseShell(d, type, kShellX, kShellY);
    };
  };
  // Expected Pen positions are screen coordinates, not offsets. For the second fence they follow
  // from its second post: at anchor 60 that post starts at 55 and ends the Pen 5 further on, back
  // at 60. Moved to anchor 220, the same picture ends it at 220.
  return {
      {"Tank1", [](Display& d) { DrawTank(d, 1, 20, 149); }, 20, 149, kTank1Picture, pen(28, 141)},
      {"Tank2", [](Display& d) { DrawTank(d, 2, 20, 149); }, 20, 149, kTank2Picture, pen(40, 144)},
      {"Tank3", [](Display& d) { DrawTank(d, 3, 20, 149); }, 20, 149, kTank3BattlePicture, pen(32, 146)},
      {"Tank1Preview", [](Display& d) { DrawTankPreview(d, 1, 184, 79); }, 184, 79, kTank1Picture,
       pen(192, 71)},
      {"Tank2Preview", [](Display& d) { DrawTankPreview(d, 2, 184, 79); }, 184, 79, kTank2Picture,
       pen(204, 74)},
      {"Tank3Preview", [](Display& d) { DrawTankPreview(d, 3, 184, 79); }, 184, 79, kTank3PreviewPicture,
       pen(188, 76)},
      {"Target", [](Display& d) { DrawTarget(d, 150, 149); }, 150, 149, kTargetPicture, pen(136, 145)},
      {"Mine", [](Display& d) { DrawMine(d, 100, 149); }, 100, 149, kMinePicture, pen(103, 149)},
      {"Bystander", [](Display& d) { DrawBystander(d, 200, 149); }, 200, 149, kBystanderPicture,
       pen(199, 148)},
      {"Shell1", [](Display& d) { DrawShell(d, 1, kShellX, kShellY); }, 130, 120, kShell1FlightPicture,
       pen(130, 120)},
      {"Shell2", [](Display& d) { DrawShell(d, 2, kShellX, kShellY); }, 130, 120, kShell2Picture,
       pen(133, 120)},
      {"Shell3", [](Display& d) { DrawShell(d, 3, kShellX, kShellY); }, 130, 120, kShell3Picture,
       pen(130, 120)},
      {"Shell4", [](Display& d) { DrawShell(d, 4, kShellX, kShellY); }, 130, 120, kShell4Picture,
       pen(132, 119)},
      // The screen is coloured (the sentinel), so an eraser must leave a black print of its shell.
      {"Shell1Erased", shell_then_eraser(1), 130, 120, Erased(kShell1FlightPicture), std::nullopt},
      {"Shell2Erased", shell_then_eraser(2), 130, 120, Erased(kShell2Picture), pen(133, 120)},
      {"Shell3Erased", shell_then_eraser(3), 130, 120, Erased(kShell3Picture), pen(130, 120)},
      {"Shell4Erased", shell_then_eraser(4), 130, 120, Erased(kShell4Picture), pen(132, 119)},
      {"Shell1Preview", [](Display& d) { DrawShellPreview(d, 1, 190, 85); }, 190, 85, kShell1PreviewPicture,
       pen(190, 85)},
      {"Shell2Preview", [](Display& d) { DrawShellPreview(d, 2, 190, 85); }, 190, 85, kShell2Picture,
       pen(193, 85)},
      {"Shell3Preview", [](Display& d) { DrawShellPreview(d, 3, 190, 85); }, 190, 85, kShell3Picture,
       pen(190, 85)},
      {"Shell4Preview", [](Display& d) { DrawShellPreview(d, 4, 190, 85); }, 190, 85, kShell4Picture,
       pen(192, 84)},
      {"Coil", [](Display& d) { DrawCoil(d, 220, 92); }, 220, 92, kCoilPicture, std::nullopt},
      {"Post", [](Display& d) { DrawPost(d, 220, 95); }, 220, 95, kPostPicture, pen(225, 95)},
      {"Bush", [](Display& d) { DrawBush(d, 218, 95); }, 218, 95, kBushPicture, pen(217, 94)},
      {"Fence1", [](Display& d) { DrawFence(d, 1, 300, 149); }, 300, 146, kCoilPicture, std::nullopt},
      {"Fence2", [](Display& d) { DrawFence(d, 2, 60, 149); }, 60, 149, kFence2Picture, pen(60, 149)},
      {"Fence2Preview", [](Display& d) { DrawFence(d, 2, 220, 95); }, 220, 95, kFence2Picture, pen(220, 95)},
      {"Fence3", [](Display& d) { DrawFence(d, 3, 300, 149); }, 300, 149, kBushPicture, pen(299, 148)},
  };
}

// Needs no fixture state: each case builds its own screen, so cases can run singly or in any
// order.
class FigurePictureTest : public testing::TestWithParam<FigureCase> {};

TEST_P(FigurePictureTest, DrawsExactlyItsPicture) {
  const FigureCase& figure = GetParam();
  Display display = SentinelScreen();
  figure.draw(display);
  // All differences are collected before the check, so one failure shows the whole misdrawn shape
  // instead of its first wrong pixel.
  const std::vector<std::string> differences =
      Differences(display, figure.picture, figure.anchor_x, figure.anchor_y);
  EXPECT_TRUE(differences.empty()) << differences.size() << " pixels differ (offsets from the anchor):\n"
                                   << Joined(differences);
  // The Pen is state that later relative drawing starts from, so it is checked even though it
  // leaves no mark on the screen.
  if (figure.pen) {
    EXPECT_EQ(display.pen(), *figure.pen);
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, FigurePictureTest, testing::ValuesIn(FigureCases()),
                         [](const testing::TestParamInfo<FigureCase>& param_info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and wants them unique, which is why the cases are called
                           // "Tank1Preview" and not "tank preview 1".
                           return param_info.param.name;
                         });

TEST(FigureRedrawTest, Tank1DrawnTwiceLooksTheSame) {
  // The second time both fills find their seed on the outline and paint nothing.
  Display display = SentinelScreen();
  DrawTank(display, 1, 20, 149);
  // This has to be a copy. A reference would follow the display through the second drawing and
  // compare it with itself.
  const PixelBuffer once = display.pixels();
  DrawTank(display, 1, 20, 149);
  EXPECT_EQ(display.pixels(), once);
}

TEST(FigureRedrawTest, ShellCrossingAFigureLeavesABlackTrail) {
  // A type 4 shell stepping right across the bush: every pixel it ever covered turns black, the
  // rest of the bush stays as it was.
  Display display = SentinelScreen();
  // At anchor (218, 95) the bush covers columns 216 to 226 and rows 90 to 95, so the shell passes
  // through its lower rows while the upper ones must survive.
  DrawBush(display, 218, 95);
  const PixelBuffer before = display.pixels();
  // Thirteen one-column steps. The last one, at 226, covers up to column 228, and its single top
  // pixel is at 227; these are the right-hand limits used in the check below.
  for (float x = 214; x <= 226; ++x) {
    DrawShell(display, 4, x, 94.6f);
    EraseShell(display, 4, x, 94.6f);
  }
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // P's row is 95; the type 4 figure covers rows 94-96 at columns x..x+2 and row 93 at x+1.
      const bool in_trail = (y >= 94 && y <= 96 && x >= 214 && x <= 228) || (y == 93 && x >= 215 && x <= 227);
      const std::uint8_t expected = in_trail ? 0 : before[static_cast<std::size_t>(y) * kScreenWidth + x];
      // An ASSERT stops at the first wrong pixel, where an EXPECT could print thousands of
      // messages.
      ASSERT_EQ(display.pixel(x, y), expected) << "at (" << x << "," << y << ")";
    }
  }
}

TEST(FigureNumberTest, NumbersOutsideTheCatalogueAreProgramErrors) {
  // Tanks and fences are numbered 1 to 3 and shells 1 to 4. The cases take numbers just outside
  // these ranges, and 1.5 because the number is a float: a fraction has to be refused, not rounded
  // to a neighbour.
  const std::vector<std::pair<std::string, std::function<void(Display&)>>> calls = {
      {"tank 0", [](Display& d) { DrawTank(d, 0, 20, 149); }},
      {"tank 4", [](Display& d) { DrawTank(d, 4, 20, 149); }},
      {"tank 1.5", [](Display& d) { DrawTank(d, 1.5f, 20, 149); }},
      {"tank preview 4", [](Display& d) { DrawTankPreview(d, 4, 184, 79); }},
      {"shell 5", [](Display& d) { DrawShell(d, 5, 130, 120); }},
      {"eraser 0", [](Display& d) { EraseShell(d, 0, 130, 120); }},
      {"shell preview 5", [](Display& d) { DrawShellPreview(d, 5, 190, 85); }},
      {"fence 4", [](Display& d) { DrawFence(d, 4, 60, 149); }},
  };
  for (const auto& [name, call] : calls) {
    // A new screen for each call, so nothing an earlier call may have drawn before it threw can
    // affect the next.
    Display display = SentinelScreen();
    EXPECT_THROW(call(display), IllegalFunctionCall) << name;
  }
}

}  // namespace
}  // namespace bumba::figures
