// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "cli/whole_number.h"

namespace bumba::cli {
namespace {

// Checks command-line reading at three levels: a whole number from text, one long option with its
// value, and a full argument list handed to callbacks. Most cases sit in tables, and the first
// argument is printed with a failure to tell which row it was. The number and single-option
// readers answer with an empty optional when the text does not fit. The list reader instead
// returns a refusal, where an empty one means that everything was accepted.
TEST(WholeNumber, DecimalDigitsInRangeAndNothingElse) {
  EXPECT_EQ(ParseWholeNumber("16", 1, 16), 16);
  EXPECT_EQ(ParseWholeNumber("-3", -5, 5), -3);  // a sign only where the type has one
  EXPECT_EQ(ParseWholeNumber<std::uint64_t>("18446744073709551615", 0, UINT64_MAX), UINT64_MAX);
  // 17 and 0 lie just outside 1-16. Signs, blanks, a suffix, hex and exponent forms are not plain
  // digits, and the last entry is too large for a 32-bit int.
  for (const std::string_view bad : {"", "17", "0", "+3", " 3", "3 ", "3x", "0x3", "1e1", "99999999999"}) {
    EXPECT_EQ(ParseWholeNumber(bad, 1, 16), std::nullopt) << '"' << bad << '"';
  }
  EXPECT_EQ(ParseWholeNumber<std::uint64_t>("-1", 0, 10), std::nullopt);
  // One more than the largest 64-bit value. If it wrapped round it would become 0, which is in
  // range, so overflow has to be detected rather than computed through.
  EXPECT_EQ(ParseWholeNumber<std::uint64_t>("18446744073709551616", 0, UINT64_MAX), std::nullopt);
}

TEST(NextOption, NameAndValueEitherWayUpToTheEnd) {
  struct Case {
    std::vector<std::string_view> args;
    // Reading stops here even when more arguments follow. The same three arguments give --shots
    // its value with end 3, and nothing with end 1.
    std::size_t end{};
    std::optional<Option> expected;
    std::size_t next{};  // where the reading goes on
  };
  const Case cases[] = {
      {{"--shots", "dir", "script"}, 3, Option{"--shots", "dir"}, 2},
      {{"--shots=dir", "script"}, 2, Option{"--shots", "dir"}, 1},
      {{"--record=", "x"}, 2, Option{"--record", ""}, 1},         // an empty value, given
      {{"--record", "--mute"}, 2, std::nullopt, 0},               // an option is no value of its own
      {{"--record=--mute"}, 1, Option{"--record", "--mute"}, 1},  // ... but taken as written after '='
      {{"--a=b=c"}, 1, Option{"--a", "b=c"}, 1},                  // the first '=' ends the name
      {{"--shots", "dir", "script"}, 1, std::nullopt, 0},         // its value is past the end
      {{"--shots"}, 1, std::nullopt, 0},
      {{"script"}, 1, std::nullopt, 0},
      {{"-h"}, 1, std::nullopt, 0},
      {{"--", "--shots", "x"}, 3, std::nullopt, 0},
      {{}, 0, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    std::size_t i = 0;
    // The index goes in and out: "--shots dir" moves it from 0 to 2 and "--shots=dir" to 1, while
    // a failed reading leaves it at 0.
    const std::optional<Option> option = NextOption(c.args, i, c.end);
    const std::string_view first = c.args.empty() ? "" : c.args.front();
    // Asserted, since the lines below read the expected option and need it to be there.
    ASSERT_EQ(option.has_value(), c.expected.has_value()) << first;
    if (option) {
      EXPECT_EQ(option->name, c.expected->name) << first;
      EXPECT_EQ(option->value, c.expected->value) << first;
    }
    EXPECT_EQ(i, c.next) << first;
  }
}

TEST(ReadArguments, OptionsAnywhereAmongTheOperandsAsGetoptLongReadsThem) {
  struct Case {
    std::vector<std::string_view> args;
    std::vector<std::string> seen;  // what the reader was handed, in order
    Refusal refusal;
  };
  const Case cases[] = {
      {{"a", "--x", "--n", "v", "b", "--n=w"},
       {"operand a", "switch --x", "--n=v", "operand b", "--n=w"},
       {}},
      {{"--", "--x", "--n=v", "--"}, {"operand --x", "operand --n=v", "operand --"}, {}},  // all operands
      {{"-", "-h", "--x=1"}, {"operand -", "operand -h", "--x=1"}, {}},  // a switch written with a value
      {{"--n=--x", "--n="}, {"--n=--x", "--n="}, {}},
      {{"a", "--n"}, {"operand a"}, "--n needs a value"},
      {{"--n", "--x", "b"}, {}, "--n needs a value"},                    // an option is no value of its own
      {{"a", "stop", "--n"}, {"operand a", "operand stop"}, "no stop"},  // the first refusal ends it
      {{"--bad", "v", "a"}, {"--bad=v"}, "no --bad"},
      {{}, {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> seen;
    // Only --x stands alone here. Other names with two dashes, such as --n, need a value, either
    // after '=' or as the next argument.
    constexpr std::string_view kSwitches[] = {"--x"};
    const ArgumentReader reader{kSwitches,
                                [&seen](std::string_view name) {
                                  seen.push_back("switch " + std::string(name));
                                  return Refusal();
                                },
                                [&seen](const Option& option) {
                                  seen.push_back(std::string(option.name) + "=" + std::string(option.value));
                                  return option.name == "--bad" ? Refusal("no --bad") : Refusal();
                                },
                                [&seen](std::string_view operand) {
                                  seen.push_back("operand " + std::string(operand));
                                  return operand == "stop" ? Refusal("no stop") : Refusal();
                                }};
    const std::string first = c.args.empty() ? "" : std::string(c.args.front());
    EXPECT_EQ(ReadArguments(c.args, reader), c.refusal) << first;
    // Checked after a refusal too: "a stop --n" has handed over both operands by then, and --n is
    // never reached.
    EXPECT_EQ(seen, c.seen) << first;
  }
}

}  // namespace
}  // namespace bumba::cli
