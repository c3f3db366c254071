// SPDX-License-Identifier: MIT
#pragma once

// PNG files read back with libpng, for the tests: what the header, palette and ancillary chunks say,
// and the rows as stored (for 8-bit indexed pictures, one palette index per pixel).

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace bumba::testing {

struct PngPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bit_depth = 0;
  int colour_type = 0;
  std::vector<std::array<std::uint8_t, 3>> palette;             // PLTE
  std::vector<std::uint8_t> alpha;                              // tRNS, empty without one
  std::optional<std::array<std::uint32_t, 2>> pixels_per_unit;  // pHYs x, y (any unit)
  std::vector<std::uint8_t> pixels;                             // the rows as stored, one after another

  /// Palette index at (x, y) of an 8-bit indexed picture.
  [[nodiscard]] std::uint8_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
  }
};

/// Decodes a PNG file's bytes with libpng; nothing if libpng finds anything wrong (bad signature,
/// checksum, chunk or compressed data).
std::optional<PngPicture> ReadPng(std::span<const std::uint8_t> bytes);

/// Reads and decodes a PNG file; nothing if it cannot be read or is not a sound PNG.
std::optional<PngPicture> ReadPngFile(const std::filesystem::path& path);

/// Where two decoded pictures differ, in words (size, format, palette, the pixels that differ and
/// the first of them); empty when they are the same picture.
std::string PictureDifference(const PngPicture& made, const PngPicture& expected);

}  // namespace bumba::testing
