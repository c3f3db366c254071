// SPDX-License-Identifier: MIT
#include "frontend/layout.h"

#include <gtest/gtest.h>

namespace bumba::frontend {
namespace {

TEST(Layout, DefaultScaleIsTheLargestThatFitsNinetyPercentAndAtLeastTwo) {
  struct Case {
    int w, h, scale;
  };
  const Case cases[] = {
      {1920, 1080, 4},                  // 1728 x 972: 4 x 240 = 960 fits, 5 x 240 does not
      {1280, 1024, 3},                  // 1152 wide: 3 x 320 = 960 fits, 4 x 320 = 1280 does not
      {3840, 2160, 8}, {4000, 800, 3},  // 90 % of 800 is exactly 720 = 3 x 240
      {4000, 799, 2},                   // one pixel less and 3 no longer fits
      {640, 480, 2},                    // too small for 2: still 2
      {0, 0, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultWindowScale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

TEST(Layout, LetterboxIsTheLargestCentredFourByThree) {
  EXPECT_EQ(Letterbox(640, 480), (PixelRect{0, 0, 640, 480}));
  EXPECT_EQ(Letterbox(1920, 1080), (PixelRect{240, 0, 1440, 1080}));  // bars left and right
  EXPECT_EQ(Letterbox(800, 1000), (PixelRect{0, 200, 800, 600}));     // bars above and below
  EXPECT_EQ(Letterbox(0, 300), PixelRect{});
}

TEST(Layout, AnOddMarginLeavesItsSparePixelBelowOrRight) {
  struct Case {
    int w{};
    int h{};
    PixelRect expected{};
  };
  const Case cases[] = {
      {800, 1001, {0, 200, 800, 600}},     // 401 spare rows: 200 above, 201 below
      {800, 603, {0, 1, 800, 600}},        // 3 spare rows
      {801, 1000, {0, 200, 801, 600}},     // 600.75 rows tall: 600
      {1921, 1080, {240, 0, 1440, 1080}},  // 481 spare columns: 240 left
      {1000, 601, {99, 0, 801, 601}},      // 801.33 columns wide: 801, 199 spare
      {4, 1, {1, 0, 1, 1}},                // the smallest: one pixel, 3 spare columns
  };
  for (const Case& c : cases) {
    const PixelRect box = Letterbox(c.w, c.h);
    EXPECT_EQ(box, c.expected) << c.w << "x" << c.h;
    // The picture stays inside, and the bars differ by at most the one spare pixel.
    const int right = c.w - box.x - box.w;
    const int below = c.h - box.y - box.h;
    EXPECT_TRUE(right - box.x == 0 || right - box.x == 1) << c.w << "x" << c.h;
    EXPECT_TRUE(below - box.y == 0 || below - box.y == 1) << c.w << "x" << c.h;
  }
}

TEST(Layout, PictureBoxForEveryScalingAndAspect) {
  using S = PortScaling;
  using A = PortAspect;
  struct Case {
    int w = 0;
    int h = 0;
    PictureFit fit;
    PixelRect box;
  };
  const Case cases[] = {
      {1920, 1080, {S::kSharp, A::kFourThree}, {240, 0, 1440, 1080}},  // today's
      {1920, 1080, {S::kSharp, A::kSquare}, {96, 0, 1728, 1080}},      // 8:5
      {1280, 1024, {S::kSharp, A::kFourThree}, {0, 32, 1280, 960}},
      // Whole multiples: 1280 x 1024 takes 4 x 320 by 5 x 200 (4.8 rounded) at 4:3, 4 x 4 square.
      {1280, 1024, {S::kWhole, A::kFourThree}, {0, 12, 1280, 1000}},
      {1279, 1024, {S::kWhole, A::kFourThree}, {159, 112, 960, 800}},  // 3 by 4 (3.6 rounded)
      {1280, 1024, {S::kWhole, A::kSquare}, {0, 112, 1280, 800}},
      {1920, 1080, {S::kWhole, A::kFourThree}, {320, 40, 1280, 1000}},  // 4 by 5 (4.8 rounded)
      {639, 400, {S::kWhole, A::kSquare}, {159, 100, 320, 200}},        // one pixel short of 2: 1
      {300, 200, {S::kWhole, A::kFourThree}, {17, 0, 266, 200}},        // not even 1 fits: sharp
      {1000, 300, {S::kFill, A::kFourThree}, {0, 0, 1000, 300}},
      {0, 300, {S::kWhole, A::kSquare}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PictureBox(c.w, c.h, c.fit), c.box)
        << c.w << "x" << c.h << " scaling " << static_cast<int>(c.fit.scaling) << " aspect "
        << static_cast<int>(c.fit.aspect);
  }
  EXPECT_EQ(PictureBox(640, 480, {}), Letterbox(640, 480));
}

}  // namespace
}  // namespace bumba::frontend
