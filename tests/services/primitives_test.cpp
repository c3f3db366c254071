// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

#include "services/display.h"
#include "services/screen_probe.h"

namespace bumba {
namespace {

using probe::GraphicsDisplay;
using probe::PixelsNot;
using probe::Point;
using probe::PointSet;

// Draws circles, arcs, lines, points and fills on fresh graphics displays and compares the pixels
// that changed, as sets of points, with known shapes or with a slower reference. This helper
// supplies circles as offsets from their centre, which the arc tests reuse as the full outline.
// The fill tests instead work out the region to be painted before they call FloodFill, since
// painting alters the pixels the answer depends on. Many tests also check the pen and drawing
// colour, which a drawing call leaves behind for the next one.
PointSet CircleOffsets(float radius) {
  Display display = GraphicsDisplay();
  display.DrawCircle(160, 100, radius, 4);
  return PixelsNot(display, 0, 160, 100);
}

// The expected rows equal five sixths of the radius, rounded half to even: 20 gives 16.67 and so
// 17, while 15 gives 12.5 and so 12. Columns equal the radius itself.
struct CircleCase {
  float radius;
  int rows;     // reach above and below the centre
  int columns;  // reach left and right
  std::size_t pixels;
};

TEST(DrawCircle, TheGamesRadiiReachAndCount) {
  const std::vector<CircleCase> cases = {
      {1, 1, 1, 4}, {3, 2, 3, 16}, {10, 8, 10, 52}, {15, 12, 15, 80}, {20, 17, 20, 104}, {25, 21, 25, 136},
  };
  for (const CircleCase& c : cases) {
    const PointSet offsets = CircleOffsets(c.radius);
    int rows = 0, columns = 0;
    for (const auto& [dx, dy] : offsets) {
      rows = std::max(rows, std::abs(dy));
      columns = std::max(columns, std::abs(dx));
      // Both mirror images must be in the set, hence the sum of 2. A point on an axis is its own
      // mirror image in one direction and still counts.
      EXPECT_EQ(offsets.count({-dx, dy}) + offsets.count({dx, -dy}), 2u) << "symmetric, radius " << c.radius;
    }
    EXPECT_EQ(rows, c.rows) << "radius " << c.radius;
    EXPECT_EQ(columns, c.columns) << "radius " << c.radius;
    EXPECT_EQ(offsets.size(), c.pixels) << "radius " << c.radius;
    // A fill is started at the centre, so an outline that touched it would stop the fill at its
    // seed.
    EXPECT_EQ(offsets.count({0, 0}), 0u) << "centre stays, radius " << c.radius;
  }
}

// Equality of the sets catches extra pixels as well as lost ones. The shape is three columns wide
// to each side but only two rows high.
TEST(DrawCircle, RadiusThreeSetsExactlyTheKnownOffsets) {
  const PointSet expected = {{3, 0},  {-3, 0},  {3, 1}, {3, -1}, {-3, 1}, {-3, -1}, {2, 2}, {2, -2},
                             {-2, 2}, {-2, -2}, {1, 2}, {1, -2}, {-1, 2}, {-1, -2}, {0, 2}, {0, -2}};
  EXPECT_EQ(CircleOffsets(3), expected);
}

// 2.5 goes down to 2 and 3.5 goes up to 4. The check that radii 2 and 3 differ gives the first
// line its force: rounding 2.5 up to 3 would then fail. Radius 0 still sets one pixel.
TEST(DrawCircle, RealRadiiRoundHalfToEven) {
  EXPECT_EQ(CircleOffsets(2.5F), CircleOffsets(2));
  EXPECT_EQ(CircleOffsets(3.5F), CircleOffsets(4));
  EXPECT_NE(CircleOffsets(2), CircleOffsets(3));
  EXPECT_EQ(CircleOffsets(0), (PointSet{{0, 0}}));
}

TEST(DrawCircle, RadiusOneSetsTheFourNeighboursAndErasesThemInColourZero) {
  Display display = GraphicsDisplay();
  // On a background of 9 a pixel drawn in colour 0 stands out, so the erasing circle can be seen
  // to hit the same four pixels. On a fresh screen of zeros it would leave no trace.
  display.FillBox(0, 0, 319, 199, 9);
  const PointSet neighbours = {{99, 100}, {101, 100}, {100, 99}, {100, 101}};
  display.DrawCircle(100, 100, 1, 4);
  EXPECT_EQ(PixelsNot(display, 9), neighbours);
  display.DrawCircle(100, 100, 1, 0);
  EXPECT_EQ(PixelsNot(display, 9), neighbours);
  EXPECT_EQ(probe::CountColour(display, 0), 4);
  EXPECT_EQ(display.pen(), (Pen{100, 100}));
  EXPECT_EQ(display.drawing_colour(), 0);
}

TEST(DrawCircle, OutlinesHoldAFillStartedAtTheCentre) {
  for (const float radius : {1.0F, 3.0F, 10.0F, 15.0F, 20.0F, 25.0F}) {
    Display display = GraphicsDisplay();
    display.DrawCircle(160, 100, radius, 14);
    // Without a border argument the fill stops at its own colour, here the outline's 14. A gap in
    // the outline would let the paint run to the screen edges, far beyond the radius checked
    // below.
    display.FloodFill(160, 100, 14);
    const auto r = static_cast<int>(radius);
    for (const auto& [x, y] : PixelsNot(display, 0)) {
      ASSERT_LE(std::abs(x - 160), r) << "radius " << radius;
      ASSERT_LE(std::abs(y - 100), r) << "radius " << radius;
    }
  }
}

TEST(DrawCircle, FarRadiiStillDrawTheirVisiblePart) {
  Display display = GraphicsDisplay();
  // -30000 + 30100 = 100, so a circle whose centre is far off the screen still has to be clipped
  // pixel by pixel and not dropped as a whole.
  display.DrawCircle(-30000, 100, 30100, 6);  // the rightmost point lands at (100, 100)
  EXPECT_EQ(display.pixel(100, 100), 6);
  display.DrawCircle(0, 0, 2.0e9F, 6);  // nowhere near the screen: nothing, and quickly
  EXPECT_EQ(display.pen(), (Pen{0, 0}));
}

// Angles are radians, counter-clockwise from the right. The end, 3, is less than the start, 5, so
// the arc runs through 0: from about 286 degrees over the right and the top to about 172. Of the
// circle's 16 pixels the four at the lower left are left out, which makes 12.
TEST(DrawArc, RadiusThreeFromFiveToThreeLeavesOutTheLowerLeft) {
  Display display = GraphicsDisplay();
  display.DrawArc(221, 91, 3, 7, 5, 3);
  const PointSet arc = PixelsNot(display, 0);
  EXPECT_EQ(arc.size(), 12u);
  for (const Point& missing : {Point{218, 92}, Point{219, 93}, Point{220, 93}, Point{221, 93}}) {
    EXPECT_EQ(arc.count(missing), 0u) << missing.first << "," << missing.second;
  }
  // CircleOffsets is relative to the centre while the arc was read in screen coordinates, so the
  // circle is moved to (221, 91) first. std::includes needs both ranges sorted the same way.
  PointSet circle;
  for (const auto& [dx, dy] : CircleOffsets(3)) circle.insert({221 + dx, 91 + dy});
  EXPECT_TRUE(std::includes(circle.begin(), circle.end(), arc.begin(), arc.end()));
  EXPECT_EQ(display.pen(), (Pen{221, 91}));
  EXPECT_EQ(display.drawing_colour(), 7);
}

TEST(DrawArc, FullTurnIsTheCircleAndAQuarterStaysInItsQuadrant) {
  for (const float radius : {3.0F, 10.0F, 25.0F}) {
    Display full = GraphicsDisplay();
    full.DrawArc(160, 100, radius, 4, 0, 6.2831855F);
    EXPECT_EQ(PixelsNot(full, 0, 160, 100), CircleOffsets(radius)) << radius;

    Display quarter = GraphicsDisplay();
    quarter.DrawArc(160, 100, radius, 4, 0, 1.5707964F);  // right to top
    const PointSet points = PixelsNot(quarter, 0, 160, 100);
    EXPECT_FALSE(points.empty());
    // Screen rows grow downwards, so the quadrant from right to top has dy at or below 0.
    for (const auto& [dx, dy] : points) EXPECT_TRUE(dx >= 0 && dy <= 0) << radius << ": " << dx << "," << dy;
    EXPECT_EQ(points.count({static_cast<int>(radius), 0}), 1u) << "the rightmost point, radius " << radius;
    EXPECT_TRUE(std::any_of(points.begin(), points.end(), [](const Point& p) { return p.first == 0; }))
        << "the top point, radius " << radius;
  }
}

// Positions grow with the angle through all eight eighths, so arcs from 0 nest as they grow and
// an arc and its complement share only their end points.
TEST(DrawArc, ArcsFromZeroNestAndComplementsCoverTheCircle) {
  const PointSet circle = CircleOffsets(25);
  PointSet previous;
  // The end stays below a full turn of about 6.283, so no step asks for the whole circle. The
  // first arc is compared with an empty set, which is contained in anything; from then on each arc
  // must keep all pixels of the one before.
  for (float end = 0.05F; end < 6.25F; end += 0.05F) {
    Display display = GraphicsDisplay();
    display.DrawArc(160, 100, 25, 4, 0, end);
    const PointSet arc = PixelsNot(display, 0, 160, 100);
    ASSERT_TRUE(std::includes(arc.begin(), arc.end(), previous.begin(), previous.end())) << "end " << end;
    previous = arc;

    Display rest = GraphicsDisplay();
    // Swapping the two angles gives the other part of the circle. The union must be the whole
    // outline, so no pixel may fall into a gap where the arcs meet.
    rest.DrawArc(160, 100, 25, 4, end, 0);
    PointSet both = PixelsNot(rest, 0, 160, 100);
    both.insert(arc.begin(), arc.end());
    ASSERT_EQ(both, circle) << "end " << end;
  }
  // Radius 25 has 136 pixels, so the last arc must hold at least 133. This keeps the nesting check
  // from passing with arcs that stop growing.
  EXPECT_GT(previous.size(), circle.size() - 4);
}

// The pixel count is the longer of the two distances plus one: (20, 20) to (27, 22) spans 7
// columns and 2 rows, so 8 pixels. Equal end points give a single pixel, and swapped ends give the
// same count.
TEST(DrawLine, AxisAndDiagonalLinesIncludeBothEnds) {
  struct LineCase {
    std::int16_t x1, y1, x2, y2;
    std::size_t pixels;
  };
  const std::vector<LineCase> cases = {
      {30, 140, 32, 140, 3}, {32, 140, 30, 140, 3}, {5, 5, 5, 9, 5},       {10, 10, 14, 6, 5},
      {14, 6, 10, 10, 5},    {7, 7, 7, 7, 1},       {0, 50, 319, 50, 320}, {20, 20, 27, 22, 8},
  };
  for (const LineCase& c : cases) {
    Display display = GraphicsDisplay();
    display.DrawLine(c.x1, c.y1, c.x2, c.y2, 3);
    const PointSet points = PixelsNot(display, 0);
    EXPECT_EQ(points.size(), c.pixels) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    EXPECT_TRUE(points.count({c.x1, c.y1}) && points.count({c.x2, c.y2}));
    EXPECT_EQ(display.pen(), (Pen{c.x2, c.y2}));
  }
}

TEST(DrawLine, IsClippedAtTheScreenEdges) {
  Display display = GraphicsDisplay();
  // Row 200 is one below the last row, 199, so nothing may appear.
  display.DrawLine(315, 200, 318, 200, 3);
  EXPECT_TRUE(PixelsNot(display, 0).empty());
  display.DrawLine(-32000, 60, 32000, 60, 3);
  EXPECT_EQ(probe::CountColour(display, 3), 320);
  // Along this line x = y + 10, so it is visible from (10, 0) to (209, 199), one pixel in each of
  // the 200 rows. It crosses the line in row 60, which is why colour 3 is counted beforehand. The
  // pen ends at the requested point, not at the clipped one.
  display.DrawLine(-100, -110, 300, 290, 5);  // 45 degrees, entering at (10, 0)
  const PointSet diagonal = PixelsNot(display, 0);
  EXPECT_EQ(probe::CountColour(display, 5), 200);
  EXPECT_EQ(display.pixel(10, 0), 5);
  EXPECT_EQ(display.pixel(209, 199), 5);
  EXPECT_EQ(display.pen(), (Pen{300, 290}));
}

TEST(DrawLine, ErasesTheSecondShellWithItsPoint) {
  Display display = GraphicsDisplay();
  display.DrawLine(30, 140, 32, 140, 14);
  display.PlotPoint(33, 140, 4);
  // A single line in colour 0 covers columns 30 to 33 and so removes both the three-pixel line and
  // the point next to it.
  display.DrawLine(30, 140, 33, 140, 0);
  EXPECT_TRUE(PixelsNot(display, 0).empty());
  EXPECT_EQ(display.drawing_colour(), 0);
}

TEST(PlotPoint, SetsOnePixelAndMovesThePenEvenOffTheScreen) {
  Display display = GraphicsDisplay();
  display.FillBox(0, 0, 319, 199, 9);
  display.PlotBackground(184, 79);
  EXPECT_EQ(PixelsNot(display, 9), (PointSet{{184, 79}}));
  EXPECT_EQ(display.pixel(184, 79), 0);
  EXPECT_EQ(display.pen(), (Pen{184, 79}));
  EXPECT_EQ(display.drawing_colour(), 0);
  // Coordinates round half to even, so (2.5, 3.5) becomes (2, 4). The colour keeps its low eight
  // bits: 297 - 256 = 41.
  display.PlotPoint(2.5F, 3.5F, 297);
  EXPECT_EQ(display.pixel(2, 4), 41);
  EXPECT_EQ(display.pen(), (Pen{2, 4}));
  display.PlotPoint(-1, 250, 7);
  EXPECT_EQ(display.pen(), (Pen{-1, 250}));
  EXPECT_EQ(display.drawing_colour(), 7);
}

// --- flood fill ---

/// The plain answer: every pixel four-connected to the seed through non-border pixels.
PointSet ReferenceRegion(const Display& display, int x, int y, std::uint8_t border) {
  PointSet region;
  // The bounds are tested before the pixel is read. A seed that is off the screen or on the border
  // gives an empty region, meaning that the fill must change nothing.
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight || display.pixel(x, y) == border) {
    return region;
  }
  std::deque<Point> pending = {{x, y}};
  region.insert({x, y});
  while (!pending.empty()) {
    // The point is copied, not bound by reference, because pop_front destroys the element.
    const auto [px, py] = pending.front();
    pending.pop_front();
    for (const Point& next : {Point{px + 1, py}, Point{px - 1, py}, Point{px, py + 1}, Point{px, py - 1}}) {
      const auto [nx, ny] = next;
      if (nx < 0 || nx >= kScreenWidth || ny < 0 || ny >= kScreenHeight) continue;
      if (display.pixel(nx, ny) == border || region.count(next)) continue;
      // Points enter the region when they are queued, not when they are taken out. A pixel reached
      // from several neighbours is therefore queued once, and the loop ends.
      region.insert(next);
      pending.push_back(next);
    }
  }
  return region;
}

/// A speckled screen of border pixels (colour 7) with many winding regions between them.
Display SpeckledScreen(std::uint32_t seed, std::uint32_t percent) {
  Display display = GraphicsDisplay();
  std::uint32_t state = seed;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // Unsigned arithmetic wraps modulo 2^32, so a seed gives the same screen on every platform.
      // The upper bits choose the speckles because the low bits of such a sequence repeat after
      // short periods.
      state = state * 1664525u + 1013904223u;
      if ((state >> 16) % 100 < percent) display.SetPixel(x, y, 7);
    }
  }
  return display;
}

/// Fills from the seed and checks that exactly the reference region changed, to `fill`.
void ExpectFillOfRegion(Display& display, int x, int y, std::uint8_t fill, std::uint8_t border) {
  const Display before = display;
  // This must come before the fill: when fill and border are the same colour, the painted seed
  // would count as border and the region would come out empty.
  const PointSet region = ReferenceRegion(display, x, y, border);
  display.FloodFill(static_cast<float>(x), static_cast<float>(y), fill, border);
  for (int py = 0; py < kScreenHeight; ++py) {
    for (int px = 0; px < kScreenWidth; ++px) {
      // Pixels outside the region are compared with the copy taken earlier, so stray paint is
      // caught too. ASSERT_EQ leaves this helper at the first wrong pixel, but the calling test
      // goes on.
      ASSERT_EQ(display.pixel(px, py), region.count({px, py}) ? fill : before.pixel(px, py))
          << px << "," << py;
    }
  }
}

TEST(FloodFill, PaintsExactlyTheFourConnectedRegion) {
  struct FillCase {
    std::uint32_t seed, percent;
    int x, y;
    std::uint8_t fill;
  };
  const std::vector<FillCase> cases = {
      {1, 30, 160, 100, 7}, {2, 36, 10, 10, 7}, {3, 35, 319, 199, 9}, {4, 25, 0, 0, 9}, {5, 38, 200, 50, 9},
  };
  for (const FillCase& c : cases) {
    Display display = SpeckledScreen(c.seed, c.percent);
    // A speckle may have landed on the seed, which would make the region empty, so the seed is
    // cleared first.
    display.SetPixel(c.x, c.y, 0);
    const PointSet region = ReferenceRegion(display, c.x, c.y, 7);
    ExpectFillOfRegion(display, c.x, c.y, c.fill, 7);
    EXPECT_GT(region.size(), 50u) << "the fixture should wind through a large region";
  }
}

TEST(FloodFill, DoesNotLeakThroughDiagonalCorners) {
  Display display = GraphicsDisplay();
  display.PlotBackground(10, 10);
  // From (10, 10) the four diagonal strokes of two pixels draw a diamond through (12, 8), (14, 10)
  // and (12, 12) and back: 8 outline pixels around 5 inner ones. The outline pixels touch only at
  // corners, so a fill that also moved diagonally would escape, for instance from (11, 10) to (10,
  // 9).
  display.DrawShape("c5e2f2g2h2");
  display.FloodFill(12, 10, 9, 5);
  EXPECT_EQ(PixelsNot(display, 0, 12, 10).size(), 8u + 5u);
  EXPECT_EQ(PixelsNot(display, 5, 0, 0).size(), kScreenWidth * kScreenHeight - 8u);
  for (const Point& inside : {Point{11, 10}, Point{12, 9}, Point{12, 10}, Point{12, 11}, Point{13, 10}}) {
    EXPECT_EQ(display.pixel(inside.first, inside.second), 9);
  }
  EXPECT_EQ(probe::CountColour(display, 9), 5);
}

TEST(FloodFill, SeedOnTheBorderOrOffTheScreenPaintsNothingButMovesThePen) {
  Display display = GraphicsDisplay();
  display.DrawCircle(100, 100, 10, 4);
  const PixelBuffer before = display.pixels();
  display.FloodFill(110, 100, 4);
  EXPECT_EQ(display.pixels(), before);
  EXPECT_EQ(display.pen(), (Pen{110, 100}));
  // No pixel has colour 6, so a seed pulled back onto the screen would flood it; the unchanged
  // pixels rule that out.
  display.FloodFill(400, 100, 6);
  EXPECT_EQ(display.pixels(), before);
  EXPECT_EQ(display.pen(), (Pen{400, 100}));
  EXPECT_EQ(display.drawing_colour(), 6);
}

TEST(FloodFill, BlackFillInsideABlackOutlineStopsAtTheOutlineAndAtBlackPixelsInside) {
  Display display = GraphicsDisplay();
  display.FillBox(0, 0, 319, 199, 14);
  display.DrawCircle(100, 100, 20, 0);
  display.DrawCircle(108, 100, 3, 0);  // a small black ring inside the disc keeps its inside
  // Fill and border are both 0, so painted pixels look just like the outline and a fill must not
  // lose its way among them. The small ring spans columns 105 to 111 and leaves the seed free.
  ExpectFillOfRegion(display, 100, 100, 0, 0);
  EXPECT_EQ(display.pixel(100, 100), 0);
  EXPECT_EQ(display.pixel(100, 115), 0);
  EXPECT_EQ(display.pixel(108, 100), 14);  // inside the small ring
  EXPECT_EQ(display.pixel(79, 100), 14);   // outside the outline
  // Radius 20 reaches 17 rows up, to row 83, so row 82 is just outside.
  EXPECT_EQ(display.pixel(100, 82), 14);
}

TEST(FloodFill, ClippedDiscAtTheRightEdgeFillsItsVisiblePartOnly) {
  Display display = GraphicsDisplay();
  display.DrawCircle(310, 100, 25, 4);
  // 310 - 25 = 285 is the leftmost column. A smaller x would mean that the part beyond column 319
  // had wrapped round.
  for (const auto& [x, y] : PixelsNot(display, 0)) ASSERT_GE(x, 285);
  ExpectFillOfRegion(display, 310, 100, 4, 4);
  for (const auto& [x, y] : PixelsNot(display, 0)) {
    ASSERT_GE(x, 285) << "nothing wraps to the left edge";
    ASSERT_LE(std::abs(y - 100), 21);
  }
  // Column 285 is the outline, and the screen edge closes the disc on the right, so the inside
  // runs from 286 to 319.
  for (int x = 286; x <= 319; ++x) EXPECT_EQ(display.pixel(x, 100), 4) << x;
  for (int y = 85; y <= 115; ++y) EXPECT_EQ(display.pixel(319, y), 4) << y;
}

}  // namespace
}  // namespace bumba
