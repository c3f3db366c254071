// SPDX-License-Identifier: MIT
#include "services/real_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace bumba {
namespace {

// The standard library of the native build is the reference: the same text for every float.
std::string StandardShortest(float value) {
  // to_chars writes no terminating zero, so the string is built from the start of the buffer and
  // the returned end pointer.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return {buffer, result.ptr};
}

TEST(ShortestReal, WritesWhatTheStandardLibraryWrites) {
  // Every 16411th bit pattern: all exponents, both signs, denormals, infinities and NaNs.
  int differ = 0;
  // The counter has 64 bits because a 32-bit one would wrap before reaching 2^32 and the loop
  // would never end. The step leaves about 261,700 patterns, and being odd it varies the low bits
  // too.
  for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += 16411) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    if (std::isnan(value)) continue;
    const std::string expected = StandardShortest(value);
    const std::string written = ShortestReal(value);
    // Only a difference reaches ++differ, so all of them are counted but just the first ten are
    // printed.
    if (written != expected && ++differ <= 10) {
      ADD_FAILURE() << std::hex << bits << ": " << written << " vs " << expected;
    }
  }
  EXPECT_EQ(differ, 0);
}

TEST(ShortestReal, CasesWhereTheChoiceIsTight) {
  const float cases[] = {
      0.0F,
      -0.0F,
      1.0F,
      0.1F,
      100.0F,
      43200.5F,
      1e10F,
      16777216.0F,
      33584488.0F,  // a whole number written exactly, not 33584490
      1.234568e+08F,
      1e-5F,
      1.5e-7F,
      0.001F,                             // plain against exponent: the shorter wins
      std::numeric_limits<float>::min(),  // a power of two: the gap below is half the gap above
      std::numeric_limits<float>::denorm_min(),
      std::numeric_limits<float>::max(),
      8.589973e9F,
      std::numeric_limits<float>::infinity(),
      -std::numeric_limits<float>::infinity(),
  };
  // Texts are compared, not values, so 0.0 and -0.0 stay distinct.
  for (const float value : cases) EXPECT_EQ(ShortestReal(value), StandardShortest(value)) << value;
}

TEST(ParseReal, AcceptsAndRejectsWhatFromCharsDoes) {
  const char* texts[] = {"0",   "-0",   "12.5",     "-3",  "1.",   ".5",    "-.5", "1e3",   "1E-3", "2e+2",
                         "inf", "-INF", "infinity", "nan", "",     "-",     "+1",  " 1",    "1 ",   "1e",
                         "1e+", "0x10", "1,5",      ".",   "1e40", "1e-50", "--1", "1.2.3", "e5",   "3.4e38"};
  for (const char* text : texts) {
    const std::string_view view(text);
    float expected = 0;
    const auto [stop, error] = std::from_chars(view.data(), view.data() + view.size(), expected);
    // from_chars also succeeds on a valid beginning: "1e" and "0x10" stop after one digit.
    // Requiring the stop at the very end turns these into rejections, while "1e40" fails with a
    // range error.
    const bool accepted = !view.empty() && error == std::errc{} && stop == view.data() + view.size();
    const auto parsed = ParseReal(view);
    // ASSERT_EQ ends the test on a mismatch, so *parsed below is never read from an empty result.
    ASSERT_EQ(parsed.has_value(), accepted) << '"' << text << '"';
    if (accepted && !std::isnan(expected)) {
      // Comparing bits tells -0 from 0, which == would treat as equal.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(*parsed), std::bit_cast<std::uint32_t>(expected)) << text;
    }
  }
}

TEST(ParseReal, ReadsBackEveryShortestText) {
  // 0x7F800000 is the pattern of infinity, so the loop visits non-negative finite values only. The
  // step, 0x10001, changes the upper and lower halves together.
  for (std::uint64_t bits = 0; bits < 0x7F800000U; bits += 65537) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    const auto parsed = ParseReal(ShortestReal(value));
    ASSERT_TRUE(parsed.has_value()) << ShortestReal(value);
    EXPECT_EQ(*parsed, value);
  }
}

}  // namespace
}  // namespace bumba
