// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "services/palette.h"

namespace bumba {

/// An animated GIF written frame by frame as the frames come: the palette is the global colour
/// table (the pixels are its indices), the animation loops, and each frame after the first keeps
/// only the rectangle that differs from the frame before it, drawn over that one.
class GifWriter {
 public:
  /// Begins a GIF of frames of `width` x `height` pixels in `out` (which stays open and the
  /// caller's); null (and `error` says why) if it cannot.
  static std::unique_ptr<GifWriter> Create(std::FILE* out, int width, int height, const Palette& palette,
                                           std::string& error);
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  /// The largest delay of one frame, in hundredths of a second; a longer one takes several frames.
  static constexpr std::uint32_t kMaxDelayCs = 65535;

  /// Adds the picture `indices` (row by row) shown for `delay_cs` hundredths of a second; false
  /// once writing failed.
  bool AddFrame(std::span<const std::uint8_t> indices, std::uint32_t delay_cs);
  /// Finishes the GIF; false (and `error` says why) if any of it could not be written.
  bool Close(std::string& error);
  /// Frames written so far.
  [[nodiscard]] std::size_t frames() const { return frames_; }

  /// The open file behind a writer.
  struct File;

 private:
  GifWriter(std::unique_ptr<File> file, int width, int height);
  bool PutFrame(std::span<const std::uint8_t> indices, std::uint32_t delay_cs);

  std::unique_ptr<File> file_;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> previous_;  // the frame before, to store only what changed
  std::size_t frames_ = 0;
  bool failed_ = false;
  int error_code_ = 0;
};

}  // namespace bumba
