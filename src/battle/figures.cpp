// SPDX-License-Identifier: MIT
#include "battle/figures.h"

#include <string_view>

#include "services/errors.h"
#include "services/numbers.h"

namespace bumba::figures {
namespace {

// Every shape string is kept exactly as the game stores it, blanks included; the lengths pin
// them down so that an edit that drops or adds a blank does not go unnoticed.
constexpr std::string_view kTankModel1 = "c2 r10e2h2l10g2f2br6bu2p2,2u4l4d2br2bu1p2,2bu1br2e2";
constexpr std::string_view kTankModel2 =
    "c24 bu2r15d2l15u2bd1br1 c26r13 bl1 c149 l0 bl2l0bl2l0bl2l0bl2l0bl2l0bl2l0bl2 c25l0br17 c25r0b "
    "br1bu1 c148 h1l17d1l1u1br2u1 c143r1 c148 r2 c143r1 br2 c148 u2r6d2bl6 be1 p147,148 br6 c147r7 ";
constexpr std::string_view kTankModel3Battle =
    "bu4 br8 c150 r1d2l1u1d3br1  c151u1 bu4 c67l1 c150u1r1bd2bl2 c152d1r3 c21r2";
constexpr std::string_view kTankModel3Preview =
    "bu4 c150 r1d2l1u1d3br1  c151u1 bu4 c67l1 c150u1r1bd2bl2 c152d1r3 c21r2";
constexpr std::string_view kTarget =
    "c65 r15u8l15d8be1 p65,65bu7l1 c24e3r9f3l15br2bu1p24,24 bd3br3 c0 r5d4l5u4bf1p0,0 bl4 "
    "c8d5bf2u5bf2d5 bl13 bu4 c7l8u1r8bu1bl1 c6u1bl6d1bu1 c 28r7u5l8d5be 1 p29,28";
constexpr std::string_view kMine = "c140r3";
constexpr std::string_view kBystander =
    "c142r2c0f1d1f1r4e1u1l4f1r2l4u1br5be1br1c142r1bl5bd3c297u2l1c294d2u3c297r1u1l1u1c67r1c297u1l1"
    "bf2bd1bl1c295l2h1c23l5";
constexpr std::string_view kShell3 = "c23 r0";
constexpr std::string_view kShell3Eraser = "c0 r0";
constexpr std::string_view kShell4 = "c145 e1f1g1h1r1 c143 r0bf1 c142 r0bl2l0bu2r0br2r0bh1 c22u0bf1 c7r0";
constexpr std::string_view kShell4Eraser = "c0 e1f1g1h1r1  r0bf1  r0bl2l0bu2r0br2r0bh1 u0bf1 r0";
constexpr std::string_view kPost = "c150 e5br1 c151g5br5 h5l1 c150f5 ";
constexpr std::string_view kBush =
    "c67 r8u2h1u1h1l2g1h1l1g1d1f1g1br1p68,67bu1c67r6l3d1u1l1u1bl3l1g1d2r1bu1p68,67 ";
constexpr std::string_view kShell1Preview = "c4e1f1g1h1";
constexpr std::string_view kShell2Preview = "c15r3 c12r0";

static_assert(kTankModel2.size() == 188);
static_assert(kTankModel3Battle.size() == 74);
static_assert(kTankModel3Preview.size() == 70);
// The preview of model 3 is its battle string without the "br8 " that stands it 8 pixels right.
static_assert(kTankModel3Battle.substr(0, 8) == "bu4 br8 " &&
              kTankModel3Battle.substr(8) == kTankModel3Preview.substr(4));
static_assert(kTarget.size() == 160);
static_assert(kBystander.size() == 114);
static_assert(kPost.size() == 33);
static_assert(kBush.size() == 78);
static_assert(kShell4Eraser.size() == 51);

// Shell types 1 and 2 fly as primitives; these are their colours.
constexpr float kShell1Colour = 4;
constexpr float kShell2BodyColour = 15;
constexpr float kShell2TipColour = 12;

// A fence coil sits 3 pixels above the base point and the second post of a type-2 fence 5 to the left.
constexpr float kCoilAboveBase = 3;
constexpr float kSecondPostLeft = 5;

// Puts the Pen on the anchor in the background colour, as every shape figure starts.
void DrawShapeFigure(Display& display, std::string_view shape, float x, float y) {
  display.PlotBackground(x, y);
  display.DrawShape(shape);
}

// The catalogue's figure numbers are whole; anything else is a program error.
int FigureNumber(float value, int highest) {
  const int number = RoundHalfEven(value);
  if (value != static_cast<float>(number) || number < 1 || number > highest) throw IllegalFunctionCall();
  return number;
}

std::string_view TankShape(float player_model) {
  switch (FigureNumber(player_model, 3)) {
    case 1: return kTankModel1;
    case 2: return kTankModel2;
    default: return kTankModel3Battle;
  }
}

}  // namespace

void DrawTank(Display& display, float player_model, float x, float y) {
  DrawShapeFigure(display, TankShape(player_model), x, y);
}

void DrawTankPreview(Display& display, float player_model, float x, float y) {
  const std::string_view shape =
      FigureNumber(player_model, 3) == 3 ? kTankModel3Preview : TankShape(player_model);
  DrawShapeFigure(display, shape, x, y);
}

void DrawTarget(Display& display, float x, float y) { DrawShapeFigure(display, kTarget, x, y); }

void DrawMine(Display& display, float x, float y) { DrawShapeFigure(display, kMine, x, y); }

void DrawBystander(Display& display, float x, float y) { DrawShapeFigure(display, kBystander, x, y); }

void DrawShell(Display& display, float shell_type, float x, float y) {
  switch (FigureNumber(shell_type, 4)) {
    case 1: display.DrawCircle(x, y, 1, kShell1Colour); break;
    case 2:
      display.DrawLine(x, y, x + 2, y, kShell2BodyColour);
      display.PlotPoint(x + 3, y, kShell2TipColour);
      break;
    case 3: DrawShapeFigure(display, kShell3, x, y); break;
    default: DrawShapeFigure(display, kShell4, x, y); break;
  }
}

void EraseShell(Display& display, float shell_type, float x, float y) {
  switch (FigureNumber(shell_type, 4)) {
    case 1: display.DrawCircle(x, y, 1, 0); break;
    case 2: display.DrawLine(x, y, x + 3, y, 0); break;
    case 3: DrawShapeFigure(display, kShell3Eraser, x, y); break;
    default: DrawShapeFigure(display, kShell4Eraser, x, y); break;
  }
}

void DrawShellPreview(Display& display, float shell_type, float x, float y) {
  switch (FigureNumber(shell_type, 4)) {
    case 1: DrawShapeFigure(display, kShell1Preview, x, y); break;
    case 2: DrawShapeFigure(display, kShell2Preview, x, y); break;
    case 3: DrawShapeFigure(display, kShell3, x, y); break;
    default: DrawShapeFigure(display, kShell4, x, y); break;
  }
}

void DrawCoil(Display& display, float x, float y) {
  display.PlotBackground(x, y);
  display.DrawCircle(x, y, 3, 23);
  display.DrawArc(x + 1, y - 1, 3, 22, 5, 3);  // the circle without its lower-left quarter
  display.PlotPoint(x, y, 21);
  display.DrawCircle(x + 2, y + 1, 3, 24);
  display.PlotPoint(x - 2, y + 3, 25);
  display.PlotPoint(x - 3, y + 3, 24);
}

void DrawPost(Display& display, float x, float y) { DrawShapeFigure(display, kPost, x, y); }

void DrawBush(Display& display, float x, float y) { DrawShapeFigure(display, kBush, x, y); }

void DrawFence(Display& display, float fence_type, float x, float y) {
  switch (FigureNumber(fence_type, 3)) {
    case 1: DrawCoil(display, x, y - kCoilAboveBase); break;
    case 2:
      // The coil goes between the posts, so the second post covers it where they meet.
      DrawPost(display, x, y);
      DrawCoil(display, x, y - kCoilAboveBase);
      DrawPost(display, x - kSecondPostLeft, y);
      break;
    default: DrawBush(display, x, y); break;
  }
}

}  // namespace bumba::figures
