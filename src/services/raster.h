// SPDX-License-Identifier: MIT
#pragma once

// Pixel-level helpers shared by the display services (boxes, lines, shape moves, fills).
// They work on whole coordinates and never touch the Pen or the drawing colour.

#include <cstdint>

#include "services/display.h"

namespace bumba::raster {

/// Sets the pixels of the line from (x1, y1) to (x2, y2), both ends included, skipping what lies
/// off the screen without walking it. Axis and 45-degree lines are exact; other slopes round the
/// minor coordinate of every step to the nearest pixel.
void DrawClippedLine(Display& display, int x1, int y1, int x2, int y2, std::uint8_t colour);

/// The run fill from the seed (x, y) with the given fill and border colours; nothing when the seed
/// is off the screen or has the border colour.
void FillRegion(Display& display, int x, int y, std::uint8_t fill, std::uint8_t border);

}  // namespace bumba::raster
