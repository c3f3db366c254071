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

/// The text screen as a 320 x 200 picture: each cell drawn with the 8 x 8 font, glyph pixels in the
/// cell's foreground and the rest in its background (text colours 0-15).
PixelBuffer RenderTextScreen(const TextBuffer& cells);

/// The screen being shown as a PNG: the graphics screen's palette indices, or the rendered text screen.
std::vector<std::uint8_t> EncodeScreenPng(const Display& display);

/// Writes bytes to a file; false if it could not be written completely.
bool WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

/// CRC-32 (the PNG chunk checksum) of some bytes, continuing from `crc` (0 to start).
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

/// Adler-32 (the zlib stream checksum) of some bytes.
std::uint32_t Adler32(std::span<const std::uint8_t> bytes);

}  // namespace bumba
