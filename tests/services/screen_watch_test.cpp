// SPDX-License-Identifier: MIT
#include "services/screen_watch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace bumba {
namespace {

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

TEST(ScreenSnapshot, SeesAPixelSetDirectlyAndItsUndoing) {
  auto display = std::make_unique<Display>();
  display->EnterGraphicsScreen();
  auto snapshot = std::make_unique<ScreenSnapshot>();
  snapshot->Take(*display);
  display->SetPixel(5, 199, 7);  // no drawing call around it
  EXPECT_FALSE(snapshot->Matches(*display));
  display->SetPixel(5, 199, 0);
  EXPECT_TRUE(snapshot->Matches(*display));
  display->SetPixel(319, 0, 9);
  snapshot->Take(*display);  // takes only the rows written since: row 0
  display->SetPixel(319, 0, 0);
  EXPECT_FALSE(snapshot->Matches(*display));
}

TEST(ScreenSnapshot, AnotherDisplayIsNeverTakenForTheOneCopied) {
  auto first = std::make_unique<Display>();
  auto second = std::make_unique<Display>();
  first->EnterGraphicsScreen();
  second->EnterGraphicsScreen();
  second->PlotPoint(1, 1, 3);
  auto snapshot = std::make_unique<ScreenSnapshot>();
  snapshot->Take(*first);
  EXPECT_FALSE(snapshot->Matches(*second));
  snapshot->Take(*second);  // a whole copy, not the rows the first display wrote
  EXPECT_TRUE(snapshot->Matches(*second));
  second->PlotPoint(1, 1, 0);
  EXPECT_FALSE(snapshot->Matches(*second));
}

/// A full copy of what a display shows, the oracle for the snapshot's row-by-row work.
struct FullCopy {
  ScreenMode mode = ScreenMode::kGraphics;
  PixelBuffer pixels{};
  TextBuffer cells{};
  void Take(const Display& display) {
    mode = display.mode();
    pixels = display.pixels();
    cells = display.cells();
  }
  [[nodiscard]] bool Matches(const Display& display) const {
    if (display.mode() != mode) return false;
    return mode == ScreenMode::kGraphics ? display.pixels() == pixels : display.cells() == cells;
  }
};

// Random drawing, repainting, printing, scrolling and screen changes, with copies taken at random
// polls: the snapshot, which compares and copies only the rows written since, always agrees with a
// comparison of the whole screen.
TEST(ScreenSnapshot, AgreesWithAWholeScreenComparisonUnderRandomDrawing) {
  auto display = std::make_unique<Display>();
  display->EnterGraphicsScreen();
  auto snapshot = std::make_unique<ScreenSnapshot>();
  auto oracle = std::make_unique<FullCopy>();
  snapshot->Take(*display);
  oracle->Take(*display);
  std::uint32_t state = 12345;
  const auto next = [&state](std::uint32_t below) {
    state = state * 1664525U + 1013904223U;
    return static_cast<int>((state >> 8) % below);
  };
  for (int step = 0; step < 20000; ++step) {
    const bool text = display->mode() == ScreenMode::kText;
    const int colour = next(3);  // few colours: many writes repaint what is there
    switch (next(text ? 4 : 9)) {
      case 0: display->PrintText(std::string(static_cast<std::size_t>(next(50)), 'a'), next(2) == 0); break;
      case 1:
        display->SetTextCursor(static_cast<float>(1 + next(25)), static_cast<float>(1 + next(40)));
        break;
      case 2:
        if (next(50) == 0) text ? display->EnterGraphicsScreen() : display->EnterTextScreen();
        break;
      case 3:
        if (next(20) == 0) display->ClearScreen();
        break;
      case 4: display->SetPixel(next(330) - 5, next(210) - 5, static_cast<std::uint8_t>(colour)); break;
      case 5:
        display->FillBox(static_cast<float>(next(320)), static_cast<float>(next(200)),
                         static_cast<float>(next(320)), static_cast<float>(next(200)),
                         static_cast<float>(colour));
        break;
      case 6:
        display->DrawLine(static_cast<float>(next(320)), static_cast<float>(next(200)),
                          static_cast<float>(next(320)), static_cast<float>(next(200)),
                          static_cast<float>(colour));
        break;
      case 7: display->SetTextColour(static_cast<float>(next(3))); break;
      default:
        display->FloodFill(static_cast<float>(next(320)), static_cast<float>(next(200)),
                           static_cast<float>(colour));
        break;
    }
    ASSERT_EQ(snapshot->Matches(*display), oracle->Matches(*display)) << "step " << step;
    if (next(4) == 0) {
      snapshot->Take(*display);
      oracle->Take(*display);
    }
  }
}

TEST(SettleDetector, CountsQuietPollsAtTheSamePicture) {
  auto display = std::make_unique<Display>();
  display->EnterGraphicsScreen();
  auto settle = std::make_unique<SettleDetector>();
  EXPECT_EQ(settle->AtPoll(*display), 1);  // the first poll
  EXPECT_EQ(settle->AtPoll(*display), 2);
  display->FillBox(0, 0, 10, 10, 0);  // a repaint of the same picture
  EXPECT_EQ(settle->AtPoll(*display), 3);
  settle->Paused();
  EXPECT_EQ(settle->AtPoll(*display), 1);  // a pause ran
  EXPECT_EQ(settle->AtPoll(*display), 2);
  settle->EndPoll(true);
  EXPECT_EQ(settle->AtPoll(*display), 1);  // the last poll handed a key over
  settle->EndPoll(false);
  EXPECT_EQ(settle->AtPoll(*display), 2);
  display->PlotPoint(3, 3, 4);
  EXPECT_EQ(settle->AtPoll(*display), 1);  // the picture changed
  EXPECT_EQ(settle->AtPoll(*display), 2);
  EXPECT_EQ(settle->quiet_polls(), 2);
}

}  // namespace
}  // namespace bumba
