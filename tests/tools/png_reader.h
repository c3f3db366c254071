// SPDX-License-Identifier: MIT
#pragma once

// A small reader for the PNG files the headless tool writes (indexed colour, stored deflate
// blocks, filter 0): it checks every chunk CRC and the zlib Adler-32 on the way.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/png_writer.h"

namespace bumba::testing {

// A default picture is empty, with width 0 and no pixels. Pixels are palette indices, one byte
// each, so the colour of a point is palette[at(x, y)].
struct PngPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t bit_depth = 0;
  std::uint8_t colour_type = 0;
  std::vector<std::array<std::uint8_t, 3>> palette;
  std::vector<std::uint8_t> pixels;  // row by row, filter bytes removed
  // Rows follow each other without gaps: in a picture 320 wide, 170,102 is at 102 * 320 + 170 =
  // 32810. x and y must be inside the picture, as nothing is checked here.
  [[nodiscard]] std::uint8_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
};

// The most significant byte comes first, so 00 00 01 40 reads as 320. The caller makes sure that
// four bytes are there.
inline std::uint32_t ReadBigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

/// Inflates a zlib stream of stored blocks only; nothing on any other block type or a bad checksum.
inline std::optional<std::vector<std::uint8_t>> InflateStored(const std::vector<std::uint8_t>& zlib) {
  // Six bytes are the two of the header and the four of the checksum. The low half of the first
  // byte must name deflate, 8, and the two together must divide by 31: 78 01 is 30721 = 31 * 991.
  if (zlib.size() < 6 || (zlib[0] & 0x0F) != 8 || ((zlib[0] << 8) | zlib[1]) % 31 != 0) return std::nullopt;
  std::vector<std::uint8_t> raw;
  std::size_t at = 2;
  for (bool last = false; !last;) {
    if (at + 5 > zlib.size() || (zlib[at] & 0x06) != 0) return std::nullopt;  // BTYPE must be 00
    last = (zlib[at] & 1) != 0;
    // Deflate stores its lengths low byte first, the reverse of PNG and of the Adler-32 below. The
    // length is followed by its complement: 5 is stored as 0005 and FFFA.
    const unsigned length = zlib[at + 1] | (zlib[at + 2] << 8);
    const unsigned complement = zlib[at + 3] | (zlib[at + 4] << 8);
    if ((length ^ 0xFFFFU) != complement || at + 5 + length > zlib.size()) return std::nullopt;
    raw.insert(raw.end(), zlib.begin() + static_cast<std::ptrdiff_t>(at + 5),
               zlib.begin() + static_cast<std::ptrdiff_t>(at + 5 + length));
    at += 5 + length;
  }
  // Exactly the four checksum bytes may remain after the last block; extra bytes are refused too.
  if (at + 4 != zlib.size() || ReadBigEndian32(zlib, at) != Adler32(raw)) return std::nullopt;
  return raw;
}

/// Reads a PNG file's bytes; nothing if anything about it is wrong.
inline std::optional<PngPicture> ReadPng(const std::vector<std::uint8_t>& bytes) {
  constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()))
    return std::nullopt;
  PngPicture picture;
  std::vector<std::uint8_t> zlib;
  bool ended = false;
  for (std::size_t at = 8; !ended;) {
    // A chunk has 12 bytes besides its data: length, type and CRC. A file without IEND ends up
    // here, when no further chunk fits.
    if (at + 12 > bytes.size()) return std::nullopt;
    const std::uint32_t length = ReadBigEndian32(bytes, at);
    if (at + 12 + length > bytes.size()) return std::nullopt;
    const std::string type(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           bytes.begin() + static_cast<std::ptrdiff_t>(at + 8));
    const std::vector<std::uint8_t> data(bytes.begin() + static_cast<std::ptrdiff_t>(at + 8),
                                         bytes.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    // The CRC covers the type and the data but not the length. It is checked before the type is
    // looked at, so damage in a chunk this reader otherwise skips is found as well.
    const std::span<const std::uint8_t> checked(bytes.data() + at + 4, length + 4);
    if (Crc32(checked) != ReadBigEndian32(bytes, at + 8 + length)) return std::nullopt;
    if (type == "IHDR") {
      if (length != 13) return std::nullopt;
      picture.width = ReadBigEndian32(data, 0);
      picture.height = ReadBigEndian32(data, 4);
      picture.bit_depth = data[8];
      picture.colour_type = data[9];
    } else if (type == "PLTE") {
      for (std::size_t i = 0; i + 2 < data.size(); i += 3)
        picture.palette.push_back({data[i], data[i + 1], data[i + 2]});
    } else if (type == "IDAT") {
      // The compressed stream may be split over several IDAT chunks at any byte, so the parts are
      // joined before inflating.
      zlib.insert(zlib.end(), data.begin(), data.end());
    } else if (type == "IEND") {
      ended = true;
      if (at + 12 != bytes.size()) return std::nullopt;
    }
    at += 12 + length;
  }
  const auto raw = InflateStored(zlib);
  // Each row has one filter byte before its pixels: 320 by 200 gives 321 * 200 = 64200 bytes.
  if (!raw || picture.bit_depth != 8 ||
      raw->size() != static_cast<std::size_t>(picture.width + 1) * picture.height) {
    return std::nullopt;
  }
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    const std::size_t row = y * (picture.width + 1);
    if ((*raw)[row] != 0) return std::nullopt;  // filter type none
    picture.pixels.insert(picture.pixels.end(), raw->begin() + static_cast<std::ptrdiff_t>(row + 1),
                          raw->begin() + static_cast<std::ptrdiff_t>(row + 1 + picture.width));
  }
  return picture;
}

}  // namespace bumba::testing
