// SPDX-License-Identifier: MIT
// The two screens, clearing, and the rectangle services of the graphics screen.
#include "services/display.h"

#include <algorithm>
#include <cstddef>

#include "services/errors.h"
#include "services/numbers.h"
#include "services/raster.h"

namespace bumba {
namespace {

// Switches between the graphics and text screens, clears them, copies whole pictures and draws
// rectangles, all in memory. Changes raise one shared counter, and pixel rows also keep its value
// from their last write, so a watcher can tell which rows to look at again. The rectangle calls
// check the mode and convert their arguments before they change anything, then leave the Pen and
// drawing colour set for the next drawing call.
constexpr Pen kCentrePen{};  // (160, 100)
constexpr std::uint8_t kStartColour = 15;
constexpr TextCell BlankCell(std::uint8_t foreground, std::uint8_t background) {
  return TextCell{' ', foreground, background};
}

}  // namespace

void Display::RowsWritten(int first, int last) {
  ++revision_;
  // The end of the filled range is exclusive, so the + 1 includes `last`: rows 0 to 199 stamp all
  // 200 entries.
  std::fill(row_revisions_.begin() + first, row_revisions_.begin() + last + 1, revision_);
}

void Display::RequireGraphics() const {
  if (mode_ != ScreenMode::kGraphics) throw IllegalFunctionCall();
}

void Display::EnterGraphicsScreen() {
  Touch();
  mode_ = ScreenMode::kGraphics;
  pixels_.fill(0);
  RowsWritten(0, kScreenHeight - 1);
  text_row_ = 1;
  text_column_ = 1;
  text_colour_ = kStartColour;
  default_drawing_colour_ = kStartColour;
  drawing_colour_ = kStartColour;
  pen_ = kCentrePen;
}

void Display::EnterTextScreen() {
  Touch();
  // The graphics pixels and their row stamps stay untouched here; only the counter tells a watcher
  // of the change.
  mode_ = ScreenMode::kText;
  text_colour_ = 7;
  text_background_ = 0;
  cells_.fill(BlankCell(text_colour_, text_background_));
  text_row_ = 1;
  text_column_ = 1;
}

void Display::Restore(const Display& saved) {
  // Computed before the copy overwrites revision_. With 50 here and 20 in `saved` the result is
  // 51; keeping the copied 20 would look like no change to a watcher that has seen 50.
  const std::uint64_t revision = std::max(revision_, saved.revision_) + 1;
  *this = saved;
  revision_ = revision;
  row_revisions_.fill(revision);
}

void Display::TakePicture(const Display& other) {
  pixels_ = other.pixels_;
  cells_ = other.cells_;
  RowsWritten(0, kScreenHeight - 1);
}

void Display::ClearScreen() {
  Touch();
  text_row_ = 1;
  text_column_ = 1;
  if (mode_ == ScreenMode::kText) {
    cells_.fill(BlankCell(text_colour_, text_background_));
    return;
  }
  pixels_.fill(0);
  RowsWritten(0, kScreenHeight - 1);
  pen_ = kCentrePen;
  drawing_colour_ = default_drawing_colour_;
}

void Display::DrawBox(float x1, float y1, float x2, float y2, float colour) {
  RequireGraphics();
  const int left = ToCoordinate(x1), top = ToCoordinate(y1);
  const int right = ToCoordinate(x2), bottom = ToCoordinate(y2);
  const std::uint8_t paint = ToColour(colour);
  Touch();
  // Each edge is clipped on its own: an edge off the screen vanishes, the others still show.
  raster::DrawClippedLine(*this, left, bottom, right, bottom, paint);
  raster::DrawClippedLine(*this, left, top, right, top, paint);
  raster::DrawClippedLine(*this, right, top, right, bottom, paint);
  raster::DrawClippedLine(*this, left, top, left, bottom, paint);
  pen_ = Pen{static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)};
  drawing_colour_ = paint;
}

void Display::FillBox(float x1, float y1, float x2, float y2, float colour) {
  RequireGraphics();
  const std::int16_t first_x = ToCoordinate(x1), first_y = ToCoordinate(y1);
  const std::int16_t second_x = ToCoordinate(x2), second_y = ToCoordinate(y2);
  const std::uint8_t paint = ToColour(colour);
  Touch();
  // The corners may come in either order. Clipping turns x from -5 to 400 into 0 to 319, while 330
  // to 340 gives left 330 and right 319, which the test below skips.
  const int left = std::max<int>(std::min(first_x, second_x), 0);
  const int right = std::min<int>(std::max(first_x, second_x), kScreenWidth - 1);
  const int top = std::max<int>(std::min(first_y, second_y), 0);
  const int bottom = std::min<int>(std::max(first_y, second_y), kScreenHeight - 1);
  if (left <= right && top <= bottom) {
    for (int y = top; y <= bottom; ++y) {
      const auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(y) * kScreenWidth;
      std::fill(row + left, row + right + 1, paint);
    }
    RowsWritten(top, bottom);
  }
  // The Pen takes the second corner as given, unsorted and unclipped, even when nothing was
  // painted.
  pen_ = Pen{second_x, second_y};
  drawing_colour_ = paint;
}

}  // namespace bumba
