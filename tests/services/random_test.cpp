// SPDX-License-Identifier: MIT
#include "services/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "services/numbers.h"

namespace bumba {
namespace {

// Pins the generator to known states and draws, then checks how reseeding and scaling to whole
// numbers behave. A draw advances the state and returns it divided by 2^24: 11837123 / 16777216 is
// about 0.7055475. Reseed replaces only the upper 16 of the 24 bits, so earlier draws still
// influence later ones, and the tests need a fresh generator for repeatable numbers.
TEST(RandomGenerator, FirstDrawFromTheStartState) {
  RandomGenerator random;
  EXPECT_FLOAT_EQ(random.RandomUnit(), 0.7055475F);
  EXPECT_EQ(random.state(), 11837123U);
}

struct ReseedCase {
  float seed;
  std::uint32_t state;
};

void PrintTo(const ReseedCase& c, std::ostream* out) { *out << "seed " << c.seed; }

class ReseedFromStart : public ::testing::TestWithParam<ReseedCase> {};

TEST_P(ReseedFromStart, ReplacesBits8To23) {
  RandomGenerator random;
  random.Reseed(GetParam().seed);
  EXPECT_EQ(random.state(), GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReseedFromStart,
                         ::testing::Values(ReseedCase{0.0F, 0U}, ReseedCase{1.0F, 4190208U},
                                           ReseedCase{43200.5F, 0x58F500U}),
                         [](const ::testing::TestParamInfo<ReseedCase>& reseed) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so the decimal point has to go.
                           char name[32];  // 43200.5 as "Seed43200_5"
                           std::snprintf(name, sizeof name, "Seed%g", static_cast<double>(reseed.param.seed));
                           std::string readable = name;
                           std::replace(readable.begin(), readable.end(), '.', '_');
                           return readable;
                         });

TEST(RandomGenerator, DrawsAfterNoonAndAHalfSecond) {
  RandomGenerator random;
  random.Reseed(43200.5F);
  const float first = random.RandomUnit();
  EXPECT_EQ(random.state(), 13418435U);
  EXPECT_FLOAT_EQ(first, 0.7998011F);
  EXPECT_EQ(WholePartOfProduct(first, 100), 79);
  // These states continue from the draw above, so an extra draw in between would shift them all.
  // The first gives 273274 / 16777216 * 320, about 5.2, hence 5.
  const std::uint32_t states[] = {273274U, 13993045U, 6989252U, 4177271U};
  const float wholes[] = {5, 266, 133, 79};
  for (int i = 0; i < 4; ++i) {
    const float unit = random.RandomUnit();
    EXPECT_EQ(random.state(), states[i]);
    EXPECT_EQ(WholePartOfProduct(unit, 320), wholes[i]);
  }
}

TEST(RandomGenerator, LowBitsCarryOverIntoTheDraws) {
  RandomGenerator a;
  RandomGenerator b;
  // The first draw leaves 11837123, whose low byte is 195, while a fresh state has 0 there. Reseed
  // keeps both bytes.
  b.RandomUnit();  // b's low 8 bits now differ from a's
  a.Reseed(43200.5F);
  b.Reseed(43200.5F);
  EXPECT_NE(a.state() & 0xFFU, b.state() & 0xFFU);
  EXPECT_NE(a.RandomUnit(), b.RandomUnit());
  RandomGenerator c;
  c.Reseed(43200.5F);
  RandomGenerator d;
  d.Reseed(43200.5F);
  EXPECT_EQ(c.RandomUnit(), d.RandomUnit());
}

// Rounding is towards minus infinity, so -0.5 gives -1 where a plain cast would give 0.
TEST(WholePart, RoundsDownWithoutLoss) {
  EXPECT_EQ(WholePartOfProduct(319.99997F, 1), 319);
  EXPECT_EQ(WholePartOfProduct(0.0F, 320), 0);
  EXPECT_EQ(WholePartOfProduct(-0.5F, 1), -1);
  // The largest unit never reaches the scale.
  EXPECT_EQ(WholePartOfProduct(16777215.0F / 16777216.0F, 320), 319);
  // The largest state, 2^24 - 1, stays about 0.000006 short of 100, so a result can serve as an
  // index below the scale.
  EXPECT_EQ(WholePartOfProduct(16777215.0F / 16777216.0F, 100), 99);
}

}  // namespace
}  // namespace bumba
