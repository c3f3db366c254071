// SPDX-License-Identifier: MIT
// Indexed PNG files in stored (uncompressed) deflate blocks, for WebAssembly builds, which have no
// libpng: the same pixels, palette and chunks as the native files, only larger.
#include <array>
#include <tuple>

#include "image/png_writer.h"

namespace bumba {
namespace {

// Builds a PNG in memory without a compression library. EncodeIndexedPng appends the signature and
// then the chunks, each framed by AppendChunk with its length, type and CRC-32. The rows, each led
// by a filter byte, pass through StoredZlib, which splits them into stored blocks and adds an
// Adler-32. The chunk order matters: PNG wants the palette before tRNS, and tRNS and pHYs before
// the pixel data.
constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kMaxStoredBlock = 65535;  // a stored deflate block's LEN is 16 bits
constexpr std::uint8_t kColourTypeIndexed = 3;

// Each entry is what eight shifts, low bit first, make of one byte value. For 128, seven shifts
// leave 1 and the eighth brings in the polynomial, so table[128] is 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// PNG's CRC starts with all bits set and is inverted at the end; empty input gives 0.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = ~0U;
  for (const std::uint8_t byte : bytes) crc = kCrcTable[(crc ^ byte) & 0xFFU] ^ (crc >> 8);
  return ~crc;
}

// Reducing at every byte keeps both sums below 65521, so nothing overflows and b fits the upper 16
// bits. The bytes 1, 2 give a = 4 and b = 6, hence 0x00060004.
std::uint32_t Adler32(std::span<const std::uint8_t> bytes) {
  constexpr std::uint32_t kModulus = 65521;
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const std::uint8_t byte : bytes) {
    a = (a + byte) % kModulus;
    b = (b + a) % kModulus;
  }
  return (b << 16) | a;
}

void AppendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// `data` must not point into `out`, which may reallocate as it grows.
void AppendChunk(std::vector<std::uint8_t>& out, const char (&type)[5], std::span<const std::uint8_t> data) {
  AppendBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  // An offset, not a pointer, survives that growth. The CRC covers the type and the data but not
  // the length.
  const std::size_t type_at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  AppendBigEndian32(out, Crc32(std::span<const std::uint8_t>(out.data() + type_at, 4 + data.size())));
}

// Adds 2 bytes of header, 5 per block and 4 of checksum: 70000 bytes make blocks of 65535 and 4465
// and a result of 70016.
std::vector<std::uint8_t> StoredZlib(std::span<const std::uint8_t> raw) {
  std::vector<std::uint8_t> out = {0x78, 0x01};  // deflate, 32K window, no dictionary; 0x7801 % 31 == 0
  std::size_t at = 0;
  // Runs once even for empty input, since a deflate stream needs a final block.
  do {
    const std::size_t length = std::min(kMaxStoredBlock, raw.size() - at);
    out.push_back(at + length == raw.size() ? 1 : 0);  // BFINAL, BTYPE 00
    const auto len16 = static_cast<std::uint16_t>(length);
    // LEN is followed by its complement, both low byte first, unlike the big-endian numbers
    // elsewhere in the file.
    const auto nlen16 = static_cast<std::uint16_t>(~len16);
    out.insert(out.end(), {static_cast<std::uint8_t>(len16), static_cast<std::uint8_t>(len16 >> 8),
                           static_cast<std::uint8_t>(nlen16), static_cast<std::uint8_t>(nlen16 >> 8)});
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  } while (at < raw.size());
  AppendBigEndian32(out, Adler32(raw));
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodeIndexedPng(int width, int height, std::span<const std::uint8_t> indices,
                                           const Palette& palette, const PngOptions& options) {
  CheckIndexedPicture(width, height, indices);
  std::vector<std::uint8_t> out(kPngSignature.begin(), kPngSignature.end());
  std::vector<std::uint8_t> header;
  AppendBigEndian32(header, static_cast<std::uint32_t>(width));
  AppendBigEndian32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(),
                {8, kColourTypeIndexed, 0, 0, 0});  // depth, type, deflate, filter, no interlace
  AppendChunk(out, "IHDR", header);
  std::vector<std::uint8_t> levels;
  for (const Rgb6& entry : palette) {
    levels.insert(levels.end(), {ScaleLevelTo8Bits(entry.red), ScaleLevelTo8Bits(entry.green),
                                 ScaleLevelTo8Bits(entry.blue)});
  }
  AppendChunk(out, "PLTE", levels);
  if (options.transparent_index) {
    // Index 3 gives 255, 255, 255, 0; palette entries past the end of tRNS count as opaque.
    std::vector<std::uint8_t> alpha(std::size_t{*options.transparent_index} + 1, 255);
    alpha.back() = 0;
    AppendChunk(out, "tRNS", alpha);
  }
  if (options.pixel_aspect) {
    std::vector<std::uint8_t> physical;
    // The sides are swapped: a 5 : 6 pixel is written as 6 across and 5 down.
    AppendBigEndian32(physical, options.pixel_aspect->height);  // pixels per unit: wider fits fewer
    AppendBigEndian32(physical, options.pixel_aspect->width);
    physical.push_back(0);  // no unit: only the ratio counts
    AppendChunk(out, "pHYs", physical);
  }
  std::vector<std::uint8_t> raw;
  // One extra byte per row for its filter type: 320 x 200 needs 64200.
  raw.reserve(indices.size() + static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter type 0: the indices go in unchanged
    const auto row = indices.subspan(static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                                     static_cast<std::size_t>(width));
    raw.insert(raw.end(), row.begin(), row.end());
  }
  AppendChunk(out, "IDAT", StoredZlib(raw));
  AppendChunk(out, "IEND", {});
  return out;
}

}  // namespace bumba
