// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "frontend/frame.h"
#include "frontend/layout.h"
#include "services/display.h"

namespace bumba::frontend {

/// The weight of a source pixel that alone makes an output pixel.
inline constexpr int kFullWeight = 256;

/// Where one output column or row takes its colour from: `weight` / 256 of source pixel `source`
/// and the rest of `source + 1`.
struct Tap {
  int source = 0;
  int weight = kFullWeight;
  friend constexpr bool operator==(const Tap&, const Tap&) = default;
};

/// The taps of one axis stretched from `source_size` to `output_size` pixels. Enlarging, every
/// source pixel covers exactly output/source output pixels: those it covers whole are its own, and
/// the one it shares with its neighbour is mixed by how much of it each covers, so no row or column
/// looks thicker than another. Shrinking (a window squeezed below 320 x 240) takes the source pixel
/// nearest to each output pixel's centre.
std::vector<Tap> AxisTaps(int source_size, int output_size);

/// Mixes two 32-bit pixels channel by channel (four 8-bit lanes, whatever their order):
/// `weight` / 256 of `a` and the rest of `b`, rounded to nearest.
std::uint32_t MixPixels(std::uint32_t a, std::uint32_t b, int weight);
/// MixPixels of each pair of `upper` and `lower` into `mixed`, `count` pixels, as fast as the
/// machine mixes bytes: a row of the picture between two source rows.
void MixRows(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t* mixed, std::size_t count,
             int weight);

/// A picture to draw into: `height` rows of `width` 32-bit pixels, `pitch_px` pixels apart.
struct ScaleTarget {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch_px = 0;
};

/// How much of the picture a Scale draws.
enum class Redraw : std::uint8_t {
  kChangedRows,  // the rows that differ from the last Scale
  kEverything,   // all of it: the target's content was lost
};

/// Draws the 320 x 200 picture into the largest centred 4:3 rectangle of a target (or as its
/// PictureFit says), black bars around it, sharply (see AxisTaps). It remembers what it drew last, so a frame
/// in which a shell moved redraws only the output rows of the source rows that changed.
class SharpScaler {
 public:
  SharpScaler();

  /// Draws `indices` through `colours` into `target`; `black` fills the bars. Everything is drawn
  /// when `redraw` asks for it (the target's content was lost), when the target's size or the
  /// colours changed, or at the first call; otherwise only rows that differ from the last call.
  /// Returns the rectangles written, top to bottom: the whole target, or bands of rows of the box.
  std::vector<PixelRect> Scale(const PixelBuffer& indices, const HostColours& colours, std::uint32_t black,
                               const ScaleTarget& target, Redraw redraw);
  /// The rectangle of the last Scale.
  [[nodiscard]] const PixelRect& box() const { return box_; }
  /// How the picture fills the target from the next Scale on (all of it drawn again).
  void set_fit(const PictureFit& fit) {
    fit_ = fit;
    width_ = 0;
  }

 private:
  /// One flag per screen row.
  using RowFlags = std::array<bool, kScreenHeight>;

  void Layout(int width, int height);
  /// Expands the rows of `indices` that differ from the picture drawn last (all of them with
  /// `everything`) and keeps `indices` as the one drawn; which rows those were. A row like the one
  /// above it (a plain background, most of a picture's rows) is that row's copy.
  RowFlags ExpandChangedRows(const PixelBuffer& indices, bool everything);
  /// Paints the bars around the picture's box.
  void FillBars(const ScaleTarget& target, std::uint32_t black) const;
  void ExpandRow(const PixelBuffer& indices, int row);
  void DrawRow(int output_row, const ScaleTarget& target) const;
  [[nodiscard]] const std::uint32_t* ExpandedRow(int row) const;

  int width_ = 0;
  int height_ = 0;
  PictureFit fit_{};
  PixelRect box_{};
  std::vector<Tap> column_taps_;
  std::vector<Tap> row_taps_;
  std::unique_ptr<std::uint32_t[]> expanded_;  // each source row stretched across the box, 200 of them
  RowFlags same_as_above_{};                   // a source row drawn last like the one above it
  bool drawn_ = false;
  HostColours colours_{};
  std::unique_ptr<PixelBuffer> drawn_indices_;
};

}  // namespace bumba::frontend
