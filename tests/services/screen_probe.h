// SPDX-License-Identifier: MIT
#pragma once

// Small read-outs of the graphics screen shared by the display service tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "services/display.h"
#include "services/font.h"

namespace bumba::probe {

using Point = std::pair<int, int>;
using PointSet = std::set<Point>;

/// A display showing a freshly entered graphics screen.
inline Display GraphicsDisplay() {
  Display display;
  display.EnterGraphicsScreen();
  return display;
}

/// Every pixel whose colour differs from `background`, as offsets from (ox, oy).
inline PointSet PixelsNot(const Display& display, std::uint8_t background, int ox = 0, int oy = 0) {
  PointSet points;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (display.pixel(x, y) != background) points.insert({x - ox, y - oy});
    }
  }
  return points;
}

/// Number of pixels of one colour.
inline int CountColour(const Display& display, std::uint8_t colour) {
  int count = 0;
  for (const std::uint8_t pixel : display.pixels()) count += pixel == colour ? 1 : 0;
  return count;
}

/// Checks that the 8 x 8 cell at (row, column) shows `code` in `colour` on black.
inline void ExpectCell(const Display& display, int row, int column, std::uint8_t code, std::uint8_t colour) {
  const Glyph& glyph = Font8x8()[code];
  for (int dy = 0; dy < 8; ++dy) {
    for (int dx = 0; dx < 8; ++dx) {
      const bool lit = (glyph[dy] & (0x80u >> dx)) != 0;
      const int x = (column - 1) * 8 + dx, y = (row - 1) * 8 + dy;
      ASSERT_EQ(display.pixel(x, y), lit ? colour : 0)
          << "cell (" << row << ", " << column << ") pixel (" << dx << ", " << dy << ") code " << int{code};
    }
  }
}

}  // namespace bumba::probe
