// SPDX-License-Identifier: MIT
#include "image/png_writer.h"

#include <memory>

#include "services/errors.h"

namespace bumba {

// Checks a picture's size for the encoders and turns the shown screen into a PNG through
// EncodeIndexedPng.
void CheckIndexedPicture(int width, int height, std::span<const std::uint8_t> indices) {
  // The signs come first: as unsigned values, -1 x -1 would wrap to 1.
  if (width <= 0 || height <= 0 ||
      indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    throw IllegalFunctionCall();
  }
}

std::vector<std::uint8_t> EncodeScreenPng(const Display& display, const PngOptions& options) {
  const auto indices = std::make_unique<PixelBuffer>();
  display.ShownIndices(*indices);
  return EncodeIndexedPng(kScreenWidth, kScreenHeight, *indices, display.palette(), options);
}

}  // namespace bumba
