// SPDX-License-Identifier: MIT
#include "image/png_writer.h"

#include <gtest/gtest.h>

#include <string_view>

#include "services/errors.h"
#include "support/png_reader.h"

namespace bumba {
namespace {

TEST(PngWriter, ScreenReadsBackAsPaletteIndicesWithTheGamePalette) {
  Display display;
  display.EnterGraphicsScreen();
  // Both corners belong to the box, so 12,21 is its last point, checked below. The point at
  // 319,199 is the last of the screen and would show a row or column cut off.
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
  // The expected values come from the same scaling function the game offers, so this loop alone
  // couldn't show an error in it. The three entries written out above pin its results.
  for (std::size_t i = 0; i < 256; ++i) {
    const Rgb6& level = DefaultPalette()[i];
    EXPECT_EQ(picture->palette[i],
              (std::array<std::uint8_t, 3>{ScaleLevelTo8Bits(level.red), ScaleLevelTo8Bits(level.green),
                                           ScaleLevelTo8Bits(level.blue)}))
        << i;
  }
  EXPECT_TRUE(picture->alpha.empty());  // no tRNS and no pHYs unless asked for
  EXPECT_FALSE(picture->pixels_per_unit);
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
  // The text screen is compared through the indices the display says it shows, since text is drawn
  // from cells and a font.
  display.ShownIndices(shown);
  EXPECT_EQ(std::vector<std::uint8_t>(shown.begin(), shown.end()), picture->pixels);
}

TEST(PngWriter, PicturesOfEveryIndexAndShapeReadBackExactly) {
  struct Case {
    int width;
    int height;
  };
  // 300 by 301 is 90,300 indices, more than the 65,535 bytes one stored deflate block can hold.
  // The others are a single column, a single row and a plain square, where a mistake in the row
  // length or the filter bytes would shift the pixels.
  for (const Case c : {Case{300, 301}, Case{1, 57}, Case{333, 1}, Case{64, 64}}) {
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(c.width * c.height));
    std::uint32_t noise = 12345;  // every index, in no pattern a compressor could lean on
    for (std::uint8_t& index : indices) {
      // A fixed seed makes the same data in each run. The shift drops the low bits, which repeat
      // quickly in a generator of this kind, and the cast keeps bits 23 to 30.
      noise = noise * 1103515245U + 12345U;
      index = static_cast<std::uint8_t>(noise >> 23);
    }
    const auto picture = testing::ReadPng(EncodeIndexedPng(c.width, c.height, indices, DefaultPalette()));
    ASSERT_TRUE(picture) << c.width << " x " << c.height;
    EXPECT_EQ(picture->width, static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(picture->height, static_cast<std::uint32_t>(c.height));
    EXPECT_EQ(picture->pixels, indices) << c.width << " x " << c.height;
  }
}

TEST(PngWriter, ScreensAreCompressed) {
  Display display;
  display.EnterGraphicsScreen();
  // The palette alone takes 768 bytes of this, so the pixels and the rest have to fit in about
  // 1,200.
  EXPECT_LT(EncodeScreenPng(display).size(), 2000U);  // 64,000 indices of one colour
  display.FillBox(0, 0, 319, 99, 41);
  display.FillBox(100, 50, 200, 150, 7);
  EXPECT_LT(EncodeScreenPng(display).size(), 2000U);
}

TEST(PngWriter, PixelAspectGoesIntoPhysAsPixelsPerUnit) {
  Display display;
  PngOptions options;
  options.pixel_aspect = PixelAspect{5, 6};  // the game's pixel at 4:3: narrower than tall
  const auto picture = testing::ReadPng(EncodeScreenPng(display, options));
  ASSERT_TRUE(picture);
  // Pixels 5 wide and 6 tall: 6 of them across per unit, 5 down.
  EXPECT_EQ(picture->pixels_per_unit, (std::array<std::uint32_t, 2>{6, 5}));
  EXPECT_TRUE(picture->alpha.empty());
  EXPECT_EQ(picture->pixels.size(), 320U * 200U);
}

TEST(PngWriter, TransparentIndexIsTheOnlySeeThroughEntry) {
  // The last index, one near the start and the first: the ends are where a length off by one would
  // show.
  for (const int transparent : {255, 3, 0}) {
    const std::vector<std::uint8_t> indices = {0, 3, 255, 7};
    PngOptions options;
    options.transparent_index = static_cast<std::uint8_t>(transparent);
    const auto picture = testing::ReadPng(EncodeIndexedPng(2, 2, indices, DefaultPalette(), options));
    ASSERT_TRUE(picture) << transparent;
    EXPECT_EQ(picture->pixels, indices);
    EXPECT_EQ(picture->palette.size(), 256U);
    // Entries past the end of tRNS are opaque, so the chunk may stop at the transparent one.
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(transparent + 1), 255);
    // For index 3 the expected chunk is 255, 255, 255, 0; for index 0 it is a single 0.
    alpha.back() = 0;
    EXPECT_EQ(picture->alpha, alpha) << transparent;
    EXPECT_FALSE(picture->pixels_per_unit);
  }
}

TEST(PngReader, RefusesDamagedFiles) {
  Display display;
  display.EnterGraphicsScreen();
  display.FillBox(10, 10, 100, 100, 41);
  PngOptions options;
  options.pixel_aspect = PixelAspect{5, 6};
  const std::vector<std::uint8_t> good = EncodeScreenPng(display, options);
  // The undamaged file must be readable first, or the refusals below would prove nothing.
  ASSERT_TRUE(testing::ReadPng(good));
  EXPECT_FALSE(testing::ReadPng({}));
  // An IEND chunk has no data, so it is just the 12 bytes cut off here.
  EXPECT_FALSE(testing::ReadPng(std::span(good).first(good.size() - 12)));  // no IEND
  EXPECT_FALSE(testing::ReadPng(std::span(good).first(good.size() / 2)));
  // One bit flipped in a chunk breaks its CRC: the header, the palette, pHYs (ancillary, so only
  // a checking reader notices), the pixels.
  constexpr std::size_t kPalette = 8 + 25 + 8;
  // The signature is 8 bytes, the header chunk 25 and the palette chunk 12 + 768; 8 more skip the
  // length and type of the next chunk, so its data starts at 821.
  constexpr std::size_t kPhys = 8 + 25 + 12 + 768 + 8;
  for (const std::size_t at :
       {std::size_t{20}, kPalette + 100, kPhys + 2, good.size() / 2, good.size() - 20}) {
    std::vector<std::uint8_t> bad = good;
    // Flips a single bit. Offset 20 is in the height; size - 20 lies just before the last 16
    // bytes, which are a CRC and the whole of IEND.
    bad[at] ^= 0x10;
    EXPECT_FALSE(testing::ReadPng(bad)) << at;
  }
}

TEST(PngWriter, RefusesASizeThatDoesNotMatchThePixels) {
  // Ten indices are one too many for 3 by 3. In the second case 0 * 10 does match the empty list,
  // so a zero width has to be refused on its own account.
  const std::vector<std::uint8_t> indices(10);
  EXPECT_THROW(EncodeIndexedPng(3, 3, indices, DefaultPalette()), IllegalFunctionCall);
  EXPECT_THROW(EncodeIndexedPng(0, 10, {}, DefaultPalette()), IllegalFunctionCall);
}

}  // namespace
}  // namespace bumba
