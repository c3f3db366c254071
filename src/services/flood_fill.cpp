// SPDX-License-Identifier: MIT
// The four-way run fill of the graphics screen.
#include <cstddef>
#include <vector>

#include "services/display.h"
#include "services/numbers.h"
#include "services/raster.h"

namespace bumba {
namespace {

/// A horizontal run of non-border pixels, both ends included.
struct Run {
  int y = 0;
  int left = 0;
  int right = 0;
};

/// Runs grow over non-border pixels as far as they go, stopping only at border pixels and edges.
class RunFill {
 public:
  RunFill(Display& display, std::uint8_t fill, std::uint8_t border)
      : display_(display), fill_(fill), border_(border) {}

  void FillFrom(int x, int y) {
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
    if (IsBorder(x, y)) return;
    const Run seed = Grow(x, y);
    Paint(seed);
    pending_.push_back(seed);  // the seed run always spreads
    // First reached, first handled; the list only grows, so no run is ever lost.
    for (std::size_t next = 0; next < pending_.size(); ++next) {
      const Run run = pending_[next];
      if (run.y > 0) Reach(run.y - 1, run.left, run.right);
      if (run.y + 1 < kScreenHeight) Reach(run.y + 1, run.left, run.right);
    }
  }

 private:
  [[nodiscard]] bool IsBorder(int x, int y) const { return display_.pixel(x, y) == border_; }

  [[nodiscard]] Run Grow(int x, int y) const {
    int left = x, right = x;
    while (left > 0 && !IsBorder(left - 1, y)) --left;
    while (right < kScreenWidth - 1 && !IsBorder(right + 1, y)) ++right;
    return {y, left, right};
  }

  /// True if some pixel of the run does not have the fill colour yet.
  [[nodiscard]] bool HasUnfilled(const Run& run) const {
    for (int x = run.left; x <= run.right; ++x) {
      if (display_.pixel(x, run.y) != fill_) return true;
    }
    return false;
  }

  void Paint(const Run& run) {
    for (int x = run.left; x <= run.right; ++x) display_.SetPixel(x, run.y, fill_);
  }

  /// Every run of row y that shares a column with [left, right] is reached: painted, and queued
  /// to spread if it held a pixel not yet in the fill colour.
  void Reach(int y, int left, int right) {
    int x = left;
    while (x <= right) {
      if (IsBorder(x, y)) {
        ++x;
        continue;
      }
      const Run found = Grow(x, y);
      const bool spreads = HasUnfilled(found);
      Paint(found);
      if (spreads) pending_.push_back(found);
      x = found.right + 2;  // found.right + 1 is a border pixel or off the screen
    }
  }

  Display& display_;
  std::uint8_t fill_ = 0;
  std::uint8_t border_ = 0;
  std::vector<Run> pending_{};
};

}  // namespace

namespace raster {

void FillRegion(Display& display, int x, int y, std::uint8_t fill, std::uint8_t border) {
  RunFill(display, fill, border).FillFrom(x, y);
}

}  // namespace raster

void Display::FloodFill(float x, float y, float fill_colour) { FloodFill(x, y, fill_colour, fill_colour); }

void Display::FloodFill(float x, float y, float fill_colour, float border_colour) {
  RequireGraphics();
  const std::int16_t seed_x = ToCoordinate(x), seed_y = ToCoordinate(y);
  const std::uint8_t fill = ToColour(fill_colour);
  const std::uint8_t border = ToColour(border_colour);
  Touch();
  raster::FillRegion(*this, seed_x, seed_y, fill, border);
  pen_ = Pen{seed_x, seed_y};
  drawing_colour_ = fill;
}

}  // namespace bumba
