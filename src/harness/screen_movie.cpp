// SPDX-License-Identifier: MIT
#include "harness/screen_movie.h"

#include <algorithm>

#include "frontend/layout.h"
#include "frontend/sharp_scaler.h"

namespace bumba {
namespace {

/// The source pixel each output pixel of an axis shows: the window's sharp taps, each output pixel
/// taking the source pixel that covers most of it (a palette index cannot be mixed).
std::vector<int> NearestSources(int source_size, int output_size) {
  std::vector<int> sources;
  for (const frontend::Tap& tap : frontend::AxisTaps(source_size, output_size)) {
    // A tie goes to `source`: weight 128 doubled is 256, which passes, while weight 51 gives 102
    // and picks `source + 1`.
    sources.push_back(tap.weight * 2 >= frontend::kFullWeight ? tap.source : tap.source + 1);
  }
  return sources;
}

}  // namespace

int ScreenMovie::Width(const MovieSize& size) { return kScreenWidth * size.scale; }

int ScreenMovie::Height(const MovieSize& size) {
  return (size.aspect ? frontend::kAspectHeight : kScreenHeight) * size.scale;
}

// `units_per_hundredth` must not be zero, since Emit divides by it. The sink is handed a view of
// `enlarged_`, which the next frame overwrites, so it must copy whatever it keeps.
ScreenMovie::ScreenMovie(std::uint64_t units_per_hundredth, MovieSize size, FrameSink sink)
    : units_per_hundredth_(units_per_hundredth),
      size_(size),
      sink_(std::move(sink)),
      source_column_(NearestSources(kScreenWidth, Width(size))),
      source_row_(NearestSources(kScreenHeight, Height(size))),
      enlarged_(static_cast<std::size_t>(Width(size)) * static_cast<std::size_t>(Height(size))) {}

void ScreenMovie::Show(const Display& display, std::uint64_t units) {
  if (units == 0) return;
  // Look comes before the addition because it may emit the old picture, whose end is the time
  // elapsed so far.
  Look(display);
  elapsed_units_ += units;
}

bool ScreenMovie::Finish(const Display& display) {
  Look(display);
  Emit(true);
  return !failed_;
}

void ScreenMovie::Look(const Display& display) {
  if (have_pending_ && display.revision() == pending_revision_ && display.mode() == pending_mode_) return;
  display.ShownIndices(*looked_);
  pending_revision_ = display.revision();
  pending_mode_ = display.mode();
  // A new revision can still hold the same pixels; the pending frame then simply goes on.
  if (have_pending_ && *looked_ == *pending_) return;
  // Emit must precede the swap, as it enlarges `pending_`. If it leaves the frame out, the picture
  // is replaced all the same.
  if (have_pending_) Emit(false);
  std::swap(pending_, looked_);
  have_pending_ = true;
}

void ScreenMovie::Emit(bool even_if_brief) {
  // Rounding the running time keeps errors from adding up: with 10 units per hundredth, ends at 14
  // and 28 round to 1 and 3, giving delays 1 and 2.
  const std::uint64_t end_cs = (elapsed_units_ + units_per_hundredth_ / 2) / units_per_hundredth_;
  const std::uint64_t delay_cs = end_cs - emitted_cs_;
  // Returning here leaves `emitted_cs_` unchanged, which is how the skipped time reaches the next
  // frame.
  if (failed_ || (delay_cs < static_cast<std::uint64_t>(size_.min_delay_cs) && !even_if_brief)) return;
  Enlarge(*pending_);
  if (!sink_(enlarged_, static_cast<std::uint32_t>(delay_cs))) {
    failed_ = true;
    return;
  }
  emitted_cs_ = end_cs;
  ++frames_;
}

void ScreenMovie::Enlarge(const PixelBuffer& source) {
  const std::size_t width = source_column_.size();
  for (std::size_t y = 0; y < source_row_.size(); ++y) {
    const std::uint8_t* row = source.data() + static_cast<std::ptrdiff_t>(source_row_[y]) * kScreenWidth;
    std::uint8_t* out = enlarged_.data() + y * width;
    for (std::size_t x = 0; x < width; ++x) out[x] = row[source_column_[x]];
  }
}

}  // namespace bumba
