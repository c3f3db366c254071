// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "services/display.h"

namespace bumba {

/// How a movie enlarges the 320 x 200 screen.
struct MovieSize {
  int scale = 1;         // N x in both directions
  bool aspect = false;   // rows stretched to 4:3 (N x 240 rows) as the window shows them
  int min_delay_cs = 1;  // a frame shorter than this gives way to the one after it
};

/// Turns what a headless game shows over its own time into frames: each picture the screen held
/// while game time passed becomes one frame lasting as long, in hundredths of a second. Delays are
/// the differences of the rounded times at which frames end, so they never drift from the game's
/// time; a picture on screen too briefly to get `min_delay_cs` of its own is left out (its time
/// goes to the frame after it, as a display that refreshes that often would show it), and pictures
/// that equal the one before are one frame. Frames leave one by one: memory stays flat.
class ScreenMovie {
 public:
  /// Takes one finished frame: the enlarged picture's palette indices, row by row, and its delay.
  using FrameSink = std::function<bool(std::span<const std::uint8_t> indices, std::uint32_t delay_cs)>;

  /// Game time units in a hundredth of a second, and a movie of `size` into `sink`.
  ScreenMovie(std::uint64_t units_per_hundredth, MovieSize size, FrameSink sink);

  /// The largest scale and the longest least delay accepted.
  static constexpr int kLargestScale = 8;
  static constexpr int kLongestMinDelayCs = 100;
  /// The frames' width for `size`.
  static int Width(const MovieSize& size);
  /// The frames' height for `size`.
  static int Height(const MovieSize& size);

  /// `display` shows what it shows now for `units` more game time units.
  void Show(const Display& display, std::uint64_t units);
  /// The run is over: the last picture (shown for no time, if it came after the last pause) ends
  /// the movie. Returns false if a frame could not be taken.
  bool Finish(const Display& display);

  /// Frames handed to the sink so far.
  [[nodiscard]] std::size_t frames() const { return frames_; }
  /// The sum of their delays.
  [[nodiscard]] std::uint64_t total_cs() const { return emitted_cs_; }

 private:
  /// Takes the current picture as the pending frame unless it equals it.
  void Look(const Display& display);
  /// Hands the pending frame to the sink with the delay its rounded end gives it.
  void Emit(bool even_if_brief);
  void Enlarge(const PixelBuffer& source);

  std::uint64_t units_per_hundredth_;
  MovieSize size_;
  FrameSink sink_;
  std::vector<int> source_column_;  // the source column of each output column
  std::vector<int> source_row_;     // the source row of each output row
  std::unique_ptr<PixelBuffer> pending_ = std::make_unique<PixelBuffer>();
  std::unique_ptr<PixelBuffer> looked_ = std::make_unique<PixelBuffer>();
  std::vector<std::uint8_t> enlarged_;
  bool have_pending_ = false;
  std::uint64_t pending_revision_ = 0;
  ScreenMode pending_mode_ = ScreenMode::kGraphics;
  std::uint64_t elapsed_units_ = 0;  // game time up to the end of the pending frame
  std::uint64_t emitted_cs_ = 0;     // rounded time at which the last frame handed on ends
  std::size_t frames_ = 0;
  bool failed_ = false;
};

}  // namespace bumba
