// SPDX-License-Identifier: MIT
// Any byte string as an indexed picture: the first bytes give its size, a pixel aspect and a
// see-through entry, the rest its palette levels and pixels. The PNG written for it, read back
// by libpng, is that picture: size, every palette entry at 8 bits, the pixels, pHYs and tRNS.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "image/png_writer.h"
#include "services/palette.h"
#include "support/png_reader.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return -1;
  const int width = 1 + data[0] % 96;
  const int height = 1 + data[1] % 96;
  bumba::PngOptions options;
  if ((data[2] & 1) != 0) options.pixel_aspect = bumba::PixelAspect{1U + data[2] / 2U, 1U + data[3]};
  if ((data[2] & 2) != 0) options.transparent_index = data[3];
  bumba::Palette palette{};
  std::size_t at = 4;
  const auto next = [&]() { return at < size ? data[at++] : std::uint8_t{0}; };
  for (bumba::Rgb6& entry : palette)
    entry = {static_cast<std::uint8_t>(next() % 64), static_cast<std::uint8_t>(next() % 64),
             static_cast<std::uint8_t>(next() % 64)};
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::uint8_t& index : indices) index = next();

  const std::vector<std::uint8_t> png = bumba::EncodeIndexedPng(width, height, indices, palette, options);
  const auto picture = bumba::testing::ReadPng(png);
  Check(picture.has_value());
  Check(picture->width == static_cast<std::uint32_t>(width) &&
        picture->height == static_cast<std::uint32_t>(height));
  Check(picture->bit_depth == 8 && picture->colour_type == 3);
  Check(picture->pixels == indices);
  Check(picture->palette.size() == palette.size());
  for (std::size_t i = 0; i < palette.size(); ++i) {
    Check(picture->palette[i] == (std::array<std::uint8_t, 3>{bumba::ScaleLevelTo8Bits(palette[i].red),
                                                              bumba::ScaleLevelTo8Bits(palette[i].green),
                                                              bumba::ScaleLevelTo8Bits(palette[i].blue)}));
  }
  Check(picture->pixels_per_unit.has_value() == options.pixel_aspect.has_value());
  if (options.pixel_aspect) {
    // Only the ratio counts: x : y as width : height of a pixel, pHYs being pixels per unit.
    const auto [x, y] = *picture->pixels_per_unit;
    Check(static_cast<std::uint64_t>(x) * options.pixel_aspect->width ==
          static_cast<std::uint64_t>(y) * options.pixel_aspect->height);
  }
  Check(picture->alpha.empty() != options.transparent_index.has_value());
  if (options.transparent_index) {
    Check(picture->alpha.size() > *options.transparent_index);
    for (std::size_t i = 0; i < picture->alpha.size(); ++i) {
      Check(picture->alpha[i] == (i == *options.transparent_index ? 0 : 255));
    }
  }
  return 0;
}
