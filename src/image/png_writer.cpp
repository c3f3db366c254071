// SPDX-License-Identifier: MIT
#include "image/png_writer.h"

#include <array>
#include <cstdio>
#include <memory>

#include "image/atomic_file.h"
#include "services/errors.h"

namespace bumba {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kMaxStoredBlock = 65535;  // a stored deflate block's LEN is 16 bits
constexpr std::uint8_t kColourTypeIndexed = 3;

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

void AppendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void AppendChunk(std::vector<std::uint8_t>& out, const char (&type)[5], std::span<const std::uint8_t> data) {
  AppendBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t type_at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const std::span<const std::uint8_t> checked(out.data() + type_at, 4 + data.size());
  AppendBigEndian32(out, Crc32(checked));
}

/// A zlib stream of stored (uncompressed) deflate blocks.
std::vector<std::uint8_t> StoredZlib(std::span<const std::uint8_t> raw) {
  std::vector<std::uint8_t> out = {0x78, 0x01};  // deflate, 32K window, no dictionary; 0x7801 % 31 == 0
  std::size_t at = 0;
  do {
    const std::size_t length = std::min(kMaxStoredBlock, raw.size() - at);
    const bool last = at + length == raw.size();
    out.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00
    const auto len16 = static_cast<std::uint16_t>(length);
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

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  crc = ~crc;
  for (const std::uint8_t byte : bytes) crc = kCrcTable[(crc ^ byte) & 0xFFU] ^ (crc >> 8);
  return ~crc;
}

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

std::vector<std::uint8_t> EncodeIndexedPng(int width, int height, std::span<const std::uint8_t> indices,
                                           const Palette& palette) {
  if (width <= 0 || height <= 0 || indices.size() != static_cast<std::size_t>(width) * height) {
    throw IllegalFunctionCall();
  }
  std::vector<std::uint8_t> out(kPngSignature.begin(), kPngSignature.end());

  std::vector<std::uint8_t> header;
  AppendBigEndian32(header, static_cast<std::uint32_t>(width));
  AppendBigEndian32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(),
                {8, kColourTypeIndexed, 0, 0, 0});  // depth, type, deflate, filter, no interlace
  AppendChunk(out, "IHDR", header);

  std::vector<std::uint8_t> levels;
  levels.reserve(palette.size() * 3);
  for (const Rgb6& entry : palette) {
    levels.insert(levels.end(), {ScaleLevelTo8Bits(entry.red), ScaleLevelTo8Bits(entry.green),
                                 ScaleLevelTo8Bits(entry.blue)});
  }
  AppendChunk(out, "PLTE", levels);

  // Each row is preceded by its filter type, 0 (none), so the indices go in unchanged.
  std::vector<std::uint8_t> raw;
  raw.reserve(indices.size() + static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    const auto row = indices.subspan(static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width));
    raw.insert(raw.end(), row.begin(), row.end());
  }
  AppendChunk(out, "IDAT", StoredZlib(raw));
  AppendChunk(out, "IEND", {});
  return out;
}

std::vector<std::uint8_t> EncodeScreenPng(const Display& display) {
  const auto indices = std::make_unique<PixelBuffer>();
  display.ShownIndices(*indices);
  return EncodeIndexedPng(kScreenWidth, kScreenHeight, *indices, display.palette());
}

bool WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  AtomicFile file(path);
  if (file.file() == nullptr) return false;
  std::fwrite(bytes.data(), 1, bytes.size(), file.file());
  return file.Commit();
}

}  // namespace bumba
