// SPDX-License-Identifier: MIT
#include "services/screen_watch.h"

#include <algorithm>
#include <cstddef>

namespace bumba {
namespace {

/// The pixels of row `y` in a buffer.
const std::uint8_t* Row(const PixelBuffer& pixels, int y) {
  // The row offset is computed in std::ptrdiff_t, the type pointer arithmetic uses.
  return pixels.data() + std::ptrdiff_t{y} * kScreenWidth;
}

}  // namespace

bool ScreenSnapshot::Matches(const Display& display) {
  // Revisions of two displays cannot be compared, so another source, like another mode, never
  // matches.
  if (!valid_ || source_ != &display || display.mode() != mode_) return false;
  if (display.revision() == revision_) return true;
  bool same = true;
  if (mode_ == ScreenMode::kGraphics) {
    for (int y = 0; y < kScreenHeight && same; ++y) {
      if (display.row_revision(y) > revision_) {
        same = std::equal(Row(pixels_, y), Row(pixels_, y) + kScreenWidth, Row(display.pixels(), y));
      }
    }
  } else {
    same = display.cells() == cells_;
  }
  // Adopting the newer revision is sound only because each row stamped above the old one has just
  // compared equal. After a mismatch revision_ stays, so Take still finds those rows.
  if (same) revision_ = display.revision();
  return same;
}

void ScreenSnapshot::Take(const Display& display) {
  const bool same_source = valid_ && source_ == &display;
  valid_ = true;
  source_ = &display;
  mode_ = display.mode();
  if (mode_ == ScreenMode::kGraphics) {
    // After a text copy revision_ has moved on without pixels_, so row stamps prove nothing and
    // the whole buffer is copied.
    if (same_source && pixels_held_) {
      for (int y = 0; y < kScreenHeight; ++y) {
        if (display.row_revision(y) > revision_) {
          std::copy_n(Row(display.pixels(), y), kScreenWidth,
                      pixels_.data() + std::ptrdiff_t{y} * kScreenWidth);
        }
      }
    } else {
      pixels_ = display.pixels();
    }
    pixels_held_ = true;
  } else {
    cells_ = display.cells();
    pixels_held_ = false;
  }
  // Stored last, since the row loop above needs the old revision.
  revision_ = display.revision();
}

int SettleDetector::AtPoll(const Display& display) {
  const bool busy = paused_ || key_handed_;
  paused_ = false;
  // After a pause or a handed key the comparison is skipped, so the count restarts at 1 even on an
  // unchanged picture.
  if (!busy && previous_poll_.Matches(display)) {
    ++quiet_polls_;
  } else {
    quiet_polls_ = 1;
    previous_poll_.Take(display);
  }
  return quiet_polls_;
}

}  // namespace bumba
