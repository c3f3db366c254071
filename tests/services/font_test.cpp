// SPDX-License-Identifier: MIT
#include "services/font.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "services/cp866.h"

namespace bumba {
namespace {

// Looks glyphs up in the table from Font8x8() by character code and compares them with known
// bitmaps, then scans the table as a whole. A glyph is eight bytes from the top row down with the
// leftmost pixel in the high bit, so 0xF0 in each row is a left half block. Exact rows are checked
// for a few codes only; the closing test covers the rest for blank or repeated glyphs.
struct GlyphCase {
  int code;
  Glyph rows;
};

// GoogleTest finds this overload through the argument's namespace, so a failure names the
// character code.
void PrintTo(const GlyphCase& c, std::ostream* out) { *out << "character " << c.code; }

class FontGlyph : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(FontGlyph, HasItsRows) {
  EXPECT_EQ(Font8x8()[static_cast<std::size_t>(GetParam().code)], GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Glyphs, FontGlyph,
    ::testing::Values(GlyphCase{'A', {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00}},
                      GlyphCase{"Ж"_cp866.view()[0] & 0xFF, {0xD6, 0xD6, 0x7C, 0x10, 0x7C, 0xD6, 0xD6, 0x00}},
                      GlyphCase{24, {0x18, 0x3C, 0x7E, 0x18, 0x18, 0x18, 0x18, 0x00}},  // arrow up
                      GlyphCase{25, {0x18, 0x18, 0x18, 0x18, 0x7E, 0x3C, 0x18, 0x00}},  // arrow down
                      GlyphCase{32, {0, 0, 0, 0, 0, 0, 0, 0}},                          // blank
                      GlyphCase{0, {0, 0, 0, 0, 0, 0, 0, 0}},
                      GlyphCase{219, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},   // full block
                      GlyphCase{220, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},               // lower half
                      GlyphCase{221, {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}}),  // left half
    [](const ::testing::TestParamInfo<GlyphCase>& glyph) {
      // Test names must be unique within the suite, so no code may be listed twice.
      return "Code" + std::to_string(glyph.param.code);
    });

TEST(Font, EveryVisibleCharacterHasPixelsAndTheLettersDiffer) {
  const auto& font = Font8x8();
  const auto blank = [](const Glyph& glyph) {
    return std::all_of(glyph.begin(), glyph.end(), [](auto row) { return row == 0; });
  };
  for (int code = 1; code < 256; ++code) {
    if (code == 32 || code == 255) continue;  // the space and the no-break space
    EXPECT_FALSE(blank(font[static_cast<std::size_t>(code)])) << "code " << code;
  }
  // Capital and small Cyrillic letters are all told apart (a mapping slip would repeat glyphs).
  for (int a = 128; a < 176; ++a) {
    // Starting at a + 1 compares each pair once and never a glyph with itself: 48 codes make 1128
    // pairs.
    for (int b = a + 1; b < 176; ++b) {
      EXPECT_NE(font[static_cast<std::size_t>(a)], font[static_cast<std::size_t>(b)]) << a << " and " << b;
    }
  }
}

}  // namespace
}  // namespace bumba
