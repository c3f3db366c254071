// SPDX-License-Identifier: MIT
#include "frontend/sharp_scaler.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace bumba::frontend {
namespace {

// Scales a picture of palette indices into a centred 4:3 box of host pixels, in two passes. Source
// rows are first turned into colours and stretched sideways into a cached buffer; output rows are
// then copied or mixed from one or two cached rows. Tap lists, rebuilt when the target size
// changes, say which source pixels to read and with what weight. The last indices and colours are
// kept between calls, so a later call can redo just the rows that changed.
constexpr std::uint32_t kEvenLanes = 0x00FF00FFU;
constexpr std::uint32_t kHalfInEachLane = 0x00800080U;

// Mixes the two lanes kept in bits 0-7 and 16-23 of each value.
std::uint32_t MixEvenLanes(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  // The shift divides by 256, the sum the two weights must have. A lane then peaks at 255 * 256 +
  // 128 = 65408, below 65536, so nothing carries into the lane above.
  return (((a & kEvenLanes) * weight + (b & kEvenLanes) * (kFullWeight - weight) + kHalfInEachLane) >> 8) &
         kEvenLanes;
}

}  // namespace

std::vector<Tap> AxisTaps(int source_size, int output_size) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(output_size, 0)));
  if (source_size <= 0) return taps;
  const std::int64_t n = source_size;
  const std::int64_t m = output_size;
  for (std::int64_t y = 0; y < m; ++y) {
    Tap& tap = taps[static_cast<std::size_t>(y)];
    // Halving 200 pixels to 100, output 0 reads source 1 and output 99 reads source 199.
    if (m < n) {  // shrinking: the source pixel under the output pixel's centre
      tap.source = static_cast<int>((2 * y + 1) * n / (2 * m));
      continue;
    }
    // In units of 1/m of a source pixel, output pixel y spans [y n, y n + n) and source pixel a
    // spans [a m, a m + m): it lies within one source pixel or straddles the edge of two.
    const std::int64_t start = y * n;
    const std::int64_t a = start / m;
    const std::int64_t edge = (a + 1) * m;
    tap.source = static_cast<int>(a);
    // The last output pixel always ends exactly on its source pixel's edge and stops here, so a
    // mixed tap never reads past the source.
    if (start + n <= edge) continue;
    // The share of the output pixel that lies in source a, rounded. From 320 to 480, output 1
    // spans 320 to 640 with the edge at 480: 160 of 320 units, half the full weight.
    const auto weight = static_cast<int>(((edge - start) * kFullWeight + n / 2) / n);
    if (weight == 0) tap.source += 1;  // a sliver of a too thin to show
    if (weight > 0 && weight < kFullWeight) tap.weight = weight;
  }
  return taps;
}

std::uint32_t MixPixels(std::uint32_t a, std::uint32_t b, int weight) {
  const auto w = static_cast<std::uint32_t>(weight);
  // Shifting by 8 brings the odd lanes into the even positions, so all four channels are mixed in
  // two steps.
  return MixEvenLanes(a, b, w) | (MixEvenLanes(a >> 8, b >> 8, w) << 8);
}

void MixRows(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t* mixed, std::size_t count,
             int weight) {
  // MixPixels on each byte alone, which the compiler does many at a time: every product and sum
  // fits 16 bits, so this is exactly what MixPixels gives.
  const auto* up = reinterpret_cast<const std::uint8_t*>(upper);
  const auto* down = reinterpret_cast<const std::uint8_t*>(lower);
  auto* out = reinterpret_cast<std::uint8_t*>(mixed);
  const auto w = static_cast<unsigned>(weight);
  const unsigned rest = kFullWeight - w;
  for (std::size_t i = 0; i < count * sizeof *mixed; ++i) {
    out[i] = static_cast<std::uint8_t>((up[i] * w + down[i] * rest + 128U) >> 8U);
  }
}

SharpScaler::SharpScaler() : drawn_indices_(std::make_unique<PixelBuffer>()) {}

void SharpScaler::Layout(int width, int height) {
  width_ = width;
  height_ = height;
  box_ = PictureBox(width, height, fit_);
  column_taps_ = AxisTaps(kScreenWidth, box_.w);
  row_taps_ = AxisTaps(kScreenHeight, box_.h);
  // Not filled: a new layout draws everything, each row expanded before it is read.
  expanded_.reset(new std::uint32_t[static_cast<std::size_t>(std::max(box_.w, 0)) * kScreenHeight]);
}

const std::uint32_t* SharpScaler::ExpandedRow(int row) const {
  return expanded_.get() + static_cast<std::size_t>(row) * static_cast<std::size_t>(box_.w);
}

void SharpScaler::ExpandRow(const PixelBuffer& indices, int row) {
  const std::uint8_t* source = indices.data() + static_cast<std::ptrdiff_t>(row) * kScreenWidth;
  std::uint32_t* out = expanded_.get() + static_cast<std::size_t>(row) * static_cast<std::size_t>(box_.w);
  for (const Tap& tap : column_taps_) {
    const std::uint32_t left = colours_[source[tap.source]];
    *out++ = tap.weight == kFullWeight ? left : MixPixels(left, colours_[source[tap.source + 1]], tap.weight);
  }
}

void SharpScaler::DrawRow(int output_row, const ScaleTarget& target) const {
  const Tap& tap = row_taps_[static_cast<std::size_t>(output_row)];
  std::uint32_t* out =
      target.pixels + static_cast<std::ptrdiff_t>(box_.y + output_row) * target.pitch_px + box_.x;
  const std::uint32_t* upper = ExpandedRow(tap.source);
  // Between two rows alike, the mix is either of them.
  if (tap.weight == kFullWeight || same_as_above_[static_cast<std::size_t>(tap.source) + 1]) {
    std::memcpy(out, upper, static_cast<std::size_t>(box_.w) * sizeof *out);
    return;
  }
  MixRows(upper, ExpandedRow(tap.source + 1), out, static_cast<std::size_t>(box_.w), tap.weight);
}

// Without a full redraw, unchanged rows and the bars are left unwritten, so the target must still
// hold the previous call's pixels.
std::vector<PixelRect> SharpScaler::Scale(const PixelBuffer& indices, const HostColours& colours,
                                          std::uint32_t black, const ScaleTarget& target, Redraw redraw) {
  bool everything = redraw == Redraw::kEverything;
  if (target.width != width_ || target.height != height_) {
    Layout(target.width, target.height);
    everything = true;
  }
  // Comparing indices cannot reveal a palette change, so new colours force a full redraw. They
  // must be stored before the rows are expanded, which reads them.
  if (!drawn_ || colours != colours_) everything = true;
  colours_ = colours;
  const RowFlags changed = ExpandChangedRows(indices, everything);
  std::vector<PixelRect> bands;
  if (everything) {
    FillBars(target, black);
    if (height_ > 0) bands.push_back({0, 0, width_, height_});
  }
  for (int y = 0; y < box_.h; ++y) {
    const Tap& tap = row_taps_[static_cast<std::size_t>(y)];
    // A mixed output row also depends on the source row below, so a change in either makes it
    // dirty.
    const bool dirty = changed[static_cast<std::size_t>(tap.source)] ||
                       (tap.weight != kFullWeight && changed[static_cast<std::size_t>(tap.source) + 1]);
    if (!dirty) continue;
    DrawRow(y, target);
    if (everything) continue;
    // Adjacent dirty rows share one band: at three output rows per source row, a change in source
    // row 5 gives one band of height 3.
    if (!bands.empty() && bands.back().y + bands.back().h == box_.y + y) {
      ++bands.back().h;
    } else {
      bands.push_back({box_.x, box_.y + y, box_.w, 1});
    }
  }
  return bands;
}

SharpScaler::RowFlags SharpScaler::ExpandChangedRows(const PixelBuffer& indices, bool everything) {
  RowFlags changed{};
  const auto width = static_cast<std::size_t>(std::max(box_.w, 0));
  for (int row = 0; row < kScreenHeight; ++row) {
    const auto r = static_cast<std::size_t>(row);
    const std::uint8_t* line = indices.data() + r * kScreenWidth;
    changed[r] =
        everything || std::memcmp(line, drawn_indices_->data() + r * kScreenWidth, kScreenWidth) != 0;
    // Whether it is like the one above can change with either of the two.
    if (row > 0 && (changed[r] || changed[r - 1])) {
      same_as_above_[r] = std::memcmp(line, line - kScreenWidth, kScreenWidth) == 0;
    }
    if (!changed[r] || width == 0) continue;
    if (same_as_above_[r]) {
      std::memcpy(expanded_.get() + r * width, expanded_.get() + (r - 1) * width,
                  width * sizeof(std::uint32_t));
    } else {
      ExpandRow(indices, row);
    }
  }
  *drawn_indices_ = indices;
  drawn_ = true;
  return changed;
}

void SharpScaler::FillBars(const ScaleTarget& target, std::uint32_t black) const {
  for (int y = 0; y < height_; ++y) {
    std::uint32_t* line = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch_px;
    // Rows above and below the box are filled across the full width, rows beside it just left and
    // right of it.
    const bool in_box = y >= box_.y && y < box_.y + box_.h;
    std::fill(line, line + (in_box ? box_.x : width_), black);
    if (in_box) std::fill(line + box_.x + box_.w, line + width_, black);
  }
}

}  // namespace bumba::frontend
