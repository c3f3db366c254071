// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "services/palette.h"

namespace bumba::video {

/// Takes one coded frame: its time in milliseconds, whether a player can start there, its bytes.
using CodedSink = std::function<void(std::uint64_t time_ms, bool key, std::span<const std::uint8_t> bytes)>;

/// Codes pictures of palette indices as VP9 through libvpx, losslessly: what a decoder shows is
/// exactly the picture in 4:2:0 BT.601 colour. Each 2 x 2 block of pixels shares its colour
/// difference, so a picture whose every game pixel is a block of an even size keeps every pixel
/// whole and sharp.
class PictureCoder {
 public:
  /// A coder of `width` x `height` pictures (both even) in the colours of `palette`; null (and
  /// `error` says why) if libvpx cannot make one.
  static std::unique_ptr<PictureCoder> Create(int width, int height, const Palette& palette,
                                              std::string& error);
  ~PictureCoder();
  PictureCoder(const PictureCoder&) = delete;
  PictureCoder& operator=(const PictureCoder&) = delete;

  /// Codes the picture `indices` (row by row), shown from `time_ms` for `duration_ms`; its coded
  /// frames go to `sink`. False (and error()) if libvpx failed.
  bool Add(std::span<const std::uint8_t> indices, std::uint64_t time_ms, std::uint32_t duration_ms,
           const CodedSink& sink);
  /// Hands on the frames the coder still holds; false (and error()) if libvpx failed.
  bool Flush(const CodedSink& sink);
  /// What libvpx said when it failed.
  [[nodiscard]] const std::string& error() const { return error_; }

  /// The coder's state in libvpx.
  struct Codec;

 private:
  PictureCoder(std::unique_ptr<Codec> codec, int width, int height, const Palette& palette);
  bool Drain(const CodedSink& sink);

  std::unique_ptr<Codec> codec_;
  int width_ = 0;
  int height_ = 0;
  std::array<std::uint8_t, 256> luma_{};  // each colour's Y, U and V
  std::array<std::uint8_t, 256> blue_{};
  std::array<std::uint8_t, 256> red_{};
  std::vector<std::uint8_t> planes_;  // Y, then U, then V
  std::string error_;
};

}  // namespace bumba::video
