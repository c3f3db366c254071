// SPDX-License-Identifier: MIT
#include "image/png_writer.h"

#include <gtest/gtest.h>

#include <string_view>

#include "services/errors.h"
#include "tools/png_reader.h"

namespace bumba {
namespace {

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(PngChecksums, MatchTheirPublishedCheckValues) {
  EXPECT_EQ(Crc32(Bytes("123456789")), 0xCBF43926U);
  EXPECT_EQ(Crc32(Bytes("IEND")), 0xAE426082U);  // the CRC every PNG file ends with
  EXPECT_EQ(Adler32(Bytes("Wikipedia")), 0x11E60398U);
  EXPECT_EQ(Adler32({}), 1U);
  // Adler-32 sums must be reduced modulo 65521 along the way, not only at the end.
  const std::vector<std::uint8_t> ones(100000, 0xFF);
  std::uint64_t a = 1;
  std::uint64_t b = 0;
  for (const std::uint8_t byte : ones) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  EXPECT_EQ(Adler32(ones), static_cast<std::uint32_t>((b << 16) | a));
}

TEST(PngWriter, ScreenReadsBackAsPaletteIndicesWithTheGamePalette) {
  Display display;
  display.EnterGraphicsScreen();
  display.FillBox(10, 20, 12, 21, 41);
  display.PlotPoint(319, 199, 255);
  const auto picture = testing::ReadPng(EncodeScreenPng(display));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 320U);
  EXPECT_EQ(picture->height, 200U);
  EXPECT_EQ(picture->bit_depth, 8);
  EXPECT_EQ(picture->colour_type, 3);
  ASSERT_EQ(picture->palette.size(), 256U);
  EXPECT_EQ(picture->palette[41], (std::array<std::uint8_t, 3>{255, 65, 0}));
  EXPECT_EQ(picture->palette[15], (std::array<std::uint8_t, 3>{255, 255, 255}));
  EXPECT_EQ(picture->palette[22], (std::array<std::uint8_t, 3>{81, 81, 81}));
  EXPECT_EQ(std::vector<std::uint8_t>(display.pixels().begin(), display.pixels().end()), picture->pixels);
  EXPECT_EQ(picture->at(12, 21), 41);
  EXPECT_EQ(picture->at(319, 199), 255);
}

TEST(PngWriter, TheTextScreenIsWrittenAsItIsShown) {
  Display display;
  display.EnterTextScreen();
  display.SetTextColour(14, 1);
  display.PrintText("Text", true);
  const auto picture = testing::ReadPng(EncodeScreenPng(display));
  ASSERT_TRUE(picture);
  PixelBuffer shown;
  display.ShownIndices(shown);
  EXPECT_EQ(std::vector<std::uint8_t>(shown.begin(), shown.end()), picture->pixels);
}

TEST(PngWriter, PicturesLargerThanOneStoredBlockSpanSeveral) {
  constexpr int kSide = 300;  // 300 x 301 raw bytes: two stored blocks
  std::vector<std::uint8_t> indices(kSide * kSide);
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i * 7);
  const auto picture = testing::ReadPng(EncodeIndexedPng(kSide, kSide, indices, DefaultPalette()));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->pixels, indices);
}

TEST(PngWriter, RefusesASizeThatDoesNotMatchThePixels) {
  const std::vector<std::uint8_t> indices(10);
  EXPECT_THROW(EncodeIndexedPng(3, 3, indices, DefaultPalette()), IllegalFunctionCall);
  EXPECT_THROW(EncodeIndexedPng(0, 10, {}, DefaultPalette()), IllegalFunctionCall);
}

}  // namespace
}  // namespace bumba
