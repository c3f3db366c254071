// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "services/display.h"
#include "services/palette.h"

namespace bumba {

/// An indexed-colour PNG file (8 bits per pixel, PLTE = `palette` scaled to 8-bit levels) of a
/// picture given row by row as palette indices. Stored deflate blocks: exact and needs no library.
std::vector<std::uint8_t> EncodeIndexedPng(int width, int height, std::span<const std::uint8_t> indices,
                                           const Palette& palette);

/// The screen being shown as a PNG (Display::ShownIndices in the display's palette).
std::vector<std::uint8_t> EncodeScreenPng(const Display& display);

/// Writes bytes to a file whole or not at all (AtomicFile); false if it could not be written.
bool WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

/// CRC-32 (the PNG chunk checksum) of some bytes, continuing from `crc` (0 to start).
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

/// Adler-32 (the zlib stream checksum) of some bytes.
std::uint32_t Adler32(std::span<const std::uint8_t> bytes);

}  // namespace bumba
