// SPDX-License-Identifier: MIT
#include "image/png_writer.h"

#include <cstdio>
#include <memory>

#include "image/atomic_file.h"
#include "services/errors.h"

namespace bumba {

void CheckIndexedPicture(int width, int height, std::span<const std::uint8_t> indices) {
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

bool WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  AtomicFile file(path);
  if (file.file() == nullptr) return false;
  std::fwrite(bytes.data(), 1, bytes.size(), file.file());
  return file.Commit();
}

}  // namespace bumba
