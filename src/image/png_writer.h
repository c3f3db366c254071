// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "services/display.h"
#include "services/palette.h"

namespace bumba {

/// The shape of one pixel as it is meant to be seen, width : height (5 : 6 for the game's 320 x 200
/// shown at 4 : 3). Written as the PNG's pHYs chunk, which has no unit: only the ratio counts.
struct PixelAspect {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
};

/// What an indexed PNG may say besides its pixels and palette.
struct PngOptions {
  std::optional<PixelAspect> pixel_aspect;        // a pHYs chunk; none by default
  std::optional<std::uint8_t> transparent_index;  // a tRNS chunk making this one entry see-through
};

/// An indexed-colour PNG file (8 bits per pixel, PLTE = `palette` scaled to 8-bit levels) of a
/// picture given row by row as palette indices, compressed by libpng (stored uncompressed in a
/// WebAssembly build, which has no libpng). Throws IllegalFunctionCall
/// when the size does not match the indices, std::runtime_error when libpng fails.
std::vector<std::uint8_t> EncodeIndexedPng(int width, int height, std::span<const std::uint8_t> indices,
                                           const Palette& palette, const PngOptions& options = {});

/// Throws IllegalFunctionCall unless `indices` holds a picture of `width` x `height` (both above 0):
/// what both encoders (libpng natively, stored blocks in WebAssembly) check first.
void CheckIndexedPicture(int width, int height, std::span<const std::uint8_t> indices);

/// The screen being shown as a PNG (Display::ShownIndices in the display's palette).
std::vector<std::uint8_t> EncodeScreenPng(const Display& display, const PngOptions& options = {});

}  // namespace bumba
